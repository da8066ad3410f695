// Raw device numbers of a field that carries a transformation: while the guard lives the
// transformation is switched off; it is put back as it was on every way out.
#pragma once

#include "data/TBaseTransformation.h"

namespace qyl::forms {

class TransformationOff {
 public:
  explicit TransformationOff(TBaseTransformation* transformation)
      : transformation_(transformation), wasEnabled_(transformation && transformation->Enabled) {
    if (transformation_) transformation_->Enabled = false;
  }
  ~TransformationOff() {
    if (transformation_) transformation_->Enabled = wasEnabled_;
  }
  TransformationOff(const TransformationOff&) = delete;
  TransformationOff& operator=(const TransformationOff&) = delete;

 private:
  TBaseTransformation* transformation_;
  bool wasEnabled_;
};

}  // namespace qyl::forms
