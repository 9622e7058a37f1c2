/*
 * Checks how renderers share materials and when they get a copy of their own. Reading material()
 * makes a private copy on first use and the renderer draws with it from then on, while
 * sharedMaterial() returns whatever is in use without copying. The other tests cover which
 * properties a material accepts, which depends on its shader, and a renderer that has no material.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine_fixture.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_renderer.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

class MaterialTest : public EngineTest {
 protected:
  // Renderers made from the same pointer share one material, which is what the copy tests rely on.
  MeshRenderer* MakeRenderer(const std::string& name, std::shared_ptr<Material> m) {
    auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(m));
    return r;
  }
};

TEST_F(MaterialTest, OwnCopyLeavesTheSharedMaterialAndItsOtherUsersAlone) {
  auto shared = std::make_shared<Material>(Shader::Find("Custom/Outline"), "Prey");
  MeshRenderer* a = MakeRenderer("A", shared);
  MeshRenderer* b = MakeRenderer("B", shared);

  std::shared_ptr<Material> own = a->material();
  own->SetColor("_OutlineColor", kGreen);
  own->SetFloat("_OutlineWidth", 0.75f);
  EXPECT_NE(shared, own);
  EXPECT_EQ("Prey (Instance)", own->name);
  // The shared material was never written, so it still reads its defaults although the copy has
  // changed.
  EXPECT_EQ(Color::Black(), shared->GetColor("_OutlineColor"));
  EXPECT_EQ(0.0f, b->sharedMaterial()->GetFloat("_OutlineWidth"));
  EXPECT_EQ(own, a->material()) << "the copy is made once";
  EXPECT_EQ(own, a->sharedMaterial()) << "once it has a copy, the renderer draws with it";
  EXPECT_TRUE(a->HasOwnMaterial());
  EXPECT_FALSE(b->HasOwnMaterial());

  // Writing the shared material reaches every renderer still using it.
  b->sharedMaterial()->SetColor("_OutlineColor", kRed);
  EXPECT_EQ(kRed, shared->GetColor("_OutlineColor"));
  EXPECT_EQ(kGreen, a->sharedMaterial()->GetColor("_OutlineColor"));
}

TEST_F(MaterialTest, CopiedObjectSharesTheCopyButMakesItsOwnOnFirstUse) {
  auto shared = std::make_shared<Material>(Shader::Find("Standard"), "Boat");
  MeshRenderer* original = MakeRenderer("Boat", shared);
  original->material()->SetColor(kRed);
  // The original already draws with its red copy, so that copy is what the clone receives as its
  // shared material.
  auto* clone = GameObject::Instantiate(original->gameObject())->GetComponent<MeshRenderer>();
  EXPECT_FALSE(clone->HasOwnMaterial());
  EXPECT_EQ(kRed, clone->sharedMaterial()->color());
  // Copies the red material before painting it green, so the original stays red.
  clone->material()->SetColor(kGreen);
  EXPECT_EQ(kRed, original->sharedMaterial()->color());
}

TEST_F(MaterialTest, PropertiesAreThoseTheShaderDeclares) {
  Material m(Shader::Find("Standard"), "Rock");
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_FALSE(m.HasProperty("_OutlineWidth"));
  EXPECT_EQ(Color::White(), m.color()) << "the shader's default";
  for (int i = 0; i < 3; ++i) m.SetFloat("_OutlineWidth", 0.75f);
  // A write to an undeclared property is dropped, so reading it back gives zero and not 0.75.
  EXPECT_EQ(0.0f, m.GetFloat("_OutlineWidth"));
  EXPECT_EQ(1, log.Count("doesn't have a property _OutlineWidth")) << "logged once per name";
  EXPECT_EQ(Color::Clear(), m.GetColor("_Glossiness")) << "a float read as a colour";
  m.SetVector("_Color", {1, 2, 3, 4});
  // A vector written to a colour property is not converted; the default stays.
  EXPECT_EQ(Color::White(), m.color());

  // Set before the shader is switched, so that the switch has a value to carry over.
  m.SetColor(kRed);
  m.SetShader(Shader::Find("Custom/Outline"));
  EXPECT_EQ(kRed, m.color()) << "a property both shaders declare keeps its value";
  EXPECT_TRUE(m.HasProperty("_OutlineEnabled"));

  m.SetMainTextureOffset({0.0f, -0.25f});
  EXPECT_EQ(Vector2(0.0f, -0.25f), m.mainTextureOffset());
  Material none(nullptr, "Bare");
  // With no shader nothing is declared, and the question is answered without failing.
  EXPECT_FALSE(none.HasProperty("_Color"));
  EXPECT_EQ(nullptr, Shader::Find("No/Such"));
}

TEST_F(MaterialTest, RendererWithoutMaterialGivesNoCopy) {
  auto* r = GameObject::Create("Empty")->AddComponent<MeshRenderer>();
  // Asking is allowed: it logs a message and returns null.
  EXPECT_EQ(nullptr, r->material());
  EXPECT_TRUE(log.Contains("Renderer has no material to copy"));
  EXPECT_TRUE(r->materials().empty());
}

}  // namespace
