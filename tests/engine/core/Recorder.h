#pragma once
// A component that appends its lifecycle calls ("<object>.<call>") to a shared list, so tests
// compare whole sequences.

#include <string>
#include <vector>

#include "kelvo/core/GameObject.h"

namespace kelvo::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
  KELVO_COMPONENT(Recorder, Component)

  Recorder() = default;
  explicit Recorder(Journal* journal, bool recordFrames = false)
      : journal_(journal), recordFrames_(recordFrames) {}

  Ref<GameObject> target;  // a reference for the remapping tests
  Ref<Recorder> peer;

 protected:
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override {
    if (recordFrames_)
      Add("Update");
  }
  void LateUpdate() override {
    if (recordFrames_)
      Add("LateUpdate");
  }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }

 private:
  void Add(const char* call) {
    if (journal_)
      journal_->push_back(gameObject().Name() + "." + call);
  }

  Journal* journal_ = nullptr;
  bool recordFrames_ = false;
};

}  // namespace kelvo::test
