// The cameras and the virtual camera rigs that scene files name, with their
// designer fields.

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/state_driven_camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/rendering/texture.h"
#include "platform/serialization/registry.h"

namespace engine {
namespace {

// A registration is a namespace-scope constant, so its constructor runs with this file's static
// initialisation and nothing has to call it. The lambda pairs each name with the member it stands
// for: a member can be renamed freely, but a changed string changes the name the visitor is given.
const ComponentRegistration<Camera> kRegisterCamera("Camera", [](FieldVisitor& v, Camera& c) {
  v.Field("fieldOfView", c.fieldOfView);
  // Nothing is checked here. ViewFrustum turns these two into facing planes, so near has to stay
  // below far: with near 1 and far 100, a point 40 ahead is 39 and 60 inside them.
  v.Field("nearClipPlane", c.nearClipPlane);
  v.Field("farClipPlane", c.farClipPlane);
  v.Field("backgroundColor", c.backgroundColor);
  v.Field("depth", c.depth);
  v.Field("targetTexture", c.targetTexture);
});

// No field function is passed, as CameraBrain declares no data members of its own.
const ComponentRegistration<CameraBrain> kRegisterBrain("CameraBrain");

// The numbers repeat the values of the BindingMode enumerators by hand, 1 and 4, and the compiler
// does not compare them. A change to the enum has to be made here too.
const EnumRegistration<FollowStage::BindingMode> kRegisterBindingMode("FollowStage.BindingMode",
                                                                      {{"LockToTargetWithWorldUp", 1},
                                                                       {"WorldSpace", 4}});
const RecordRegistration<FollowStage> kRegisterFollowStage("FollowStage", [](FieldVisitor& v, FollowStage& t) {
  v.Field("bindingMode", t.bindingMode);
  v.Field("followOffset", t.followOffset);
});
const RecordRegistration<AimStage> kRegisterAimStage("AimStage", [](FieldVisitor& v, AimStage& c) {
  v.Field("trackedObjectOffset", c.trackedObjectOffset);
});
// With the default amplitudeGain of 0 the stage is still, so turning hasNoiseStage on shows
// nothing until a gain is set.
const RecordRegistration<NoiseStage> kRegisterPerlin("NoiseStage", [](FieldVisitor& v, NoiseStage& n) {
  v.Field("amplitudeGain", n.amplitudeGain);
  v.Field("frequencyGain", n.frequencyGain);
});

const ComponentRegistration<VirtualCamera> kRegisterVirtualCamera("VirtualCamera",
                                                                  [](FieldVisitor& v, VirtualCamera& c) {
                                                                    v.Field("Priority", c.Priority);
                                                                    v.Field("Follow", c.Follow);
                                                                    v.Field("LookAt", c.LookAt);
                                                                    // The flags decide whether GetStage returns a stage
                                                                    // or null, yet the stage records below are visited
                                                                    // whatever the flags say.
                                                                    v.Field("hasFollowStage", c.hasFollowStage);
                                                                    v.Field("hasAimStage", c.hasAimStage);
                                                                    v.Field("hasNoiseStage", c.hasNoiseStage);
                                                                    v.Field("followStage", c.followStage);
                                                                    v.Field("aimStage", c.aimStage);
                                                                    v.Field("noiseStage", c.noiseStage);
                                                                    v.Field("fieldOfView", c.fieldOfView);
                                                                  });

const RecordRegistration<StateDrivenCamera::Instruction> kRegisterInstruction("StateDrivenCamera.Instruction",
                                                                              [](FieldVisitor& v,
                                                                                 StateDrivenCamera::Instruction& i) {
                                                                                v.Field("state", i.state);
                                                                                v.Field("camera", i.camera);
                                                                              });

// The private _warned flag is run-time state, so it is not among the fields.
const ComponentRegistration<StateDrivenCamera> kRegisterStateDrivenCamera("StateDrivenCamera",
                                                                          [](FieldVisitor& v, StateDrivenCamera& c) {
                                                                            v.Field("animatedTarget", c.animatedTarget);
                                                                            v.Field("layerIndex", c.layerIndex);
                                                                            // The elements are Instruction records, the type
                                                                            // registered above with its own two fields.
                                                                            v.Field("instructions", c.instructions);
                                                                          });

}  // namespace
}  // namespace engine
