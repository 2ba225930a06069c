// A modal driver for in-process dialog tests: runs one step while the dialog waits, then closes it.
#pragma once

#include <functional>
#include <mfc/ModalDriver.h>
#include <mfc/Operator.h>
#include <string>
#include <utility>

namespace ostreltest {

// The step runs once, in the first modal wait only; a nested wait it opens is just closed by the
// same operator line. `closeLine` is that line, such as "@click 1" (OK) or "@click 2" (Cancel).
class StepDriver : public mfc::ModalDriver
{
public:
    StepDriver(std::string closeLine, std::function<void()> step)
        : m_closeLine(std::move(closeLine)), m_step(std::move(step))
    {
    }

    void runModal() override
    {
        if (auto step = std::exchange(m_step, nullptr))
            step();
        mfc::applyOperatorLine(m_closeLine);
    }

private:
    std::string m_closeLine;
    std::function<void()> m_step;
};

} // namespace ostreltest
