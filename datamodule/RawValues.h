// Sensor values compared as the devices hold them: a transformation switched off for a scope and
// on again on every way out, and the alarm kind of a digital state.
#pragma once

#include "data/TBaseTransformation.h"

class TransformationPaused {
 public:
  explicit TransformationPaused(TBaseTransformation* transformation)
      : transformation_(transformation), enabled_(transformation && transformation->Enabled) {
    if (transformation_) transformation_->Enabled = false;
  }
  ~TransformationPaused() {
    if (transformation_) transformation_->Enabled = enabled_;
  }
  TransformationPaused(const TransformationPaused&) = delete;
  TransformationPaused& operator=(const TransformationPaused&) = delete;

 private:
  TBaseTransformation* transformation_;
  bool enabled_;
};

// A digital sensor's alarm setting holds two bits for each of its states 1 to 4; other states
// raise no alarm.
inline int DigitalAlarmKind(int alarmSetting, int state) {
  return state >= 1 && state <= 4 ? (alarmSetting >> (2 * state - 2)) & 3 : 0;
}

inline bool IsDigitalSensorType(int type) { return type == 5 || type == 7; }
