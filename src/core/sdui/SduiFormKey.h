#pragma once
// The key of a page's form: one for the life of the page, shared with every dispatcher the page builds, so
// that an action can validate the form that is on screen at the moment it asks. currentState() is null
// while no form is on screen (a spinner or an error view in place of the body): there is then nothing to
// validate.

#include "core/sdui/SduiFormState.h"

#include <QPointer>

class SduiFormKey {
public:
    SduiFormState* currentState() const { return state_.data(); }
    void attach(SduiFormState* state) { state_ = state; }

private:
    QPointer<SduiFormState> state_;
};
