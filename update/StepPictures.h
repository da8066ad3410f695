// The pictures of the update progress form, drawn here: a step's done mark, its failure picture
// and the marker of the current step.
#pragma once

#include <QPixmap>

namespace qyl::update {

QPixmap DoneMark();
QPixmap FailureMark();
QPixmap CurrentStepMark();

}  // namespace qyl::update
