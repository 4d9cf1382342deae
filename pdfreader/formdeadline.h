#pragma once
// A device of the reader that enters no form once the page's time is up. The kit asks for the
// time only every few operators of one content stream, and each form counts its operators
// anew: forms nested a few operators each, every one drawing the next several times, would run
// for ever without the kit asking once. Included by the reader's source files only.
#include "pdfreader/pagedeadline.h"

#include <Object.h>

template <class Device>
class FormsWithinDeadline : public Device {
public:
    using Device::Device;

    // Asked before each form: past the time, the kit lets the device draw it, which draws nothing.
    bool useDrawForm() override
    {
        PageDeadline *page = PageDeadline::current();
        return page && page->passed();
    }
    void drawForm(Ref) override {}
};
