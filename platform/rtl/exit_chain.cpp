/*
 * Runs clean-ups from the newest back, carrying the latest outcome along.
 */
#include "platform/rtl/exit_chain.h"

#include "platform/rtl/run_time.h"

namespace rtl {

dos::ProgramEnd ExitChain::run(dos::ProgramEnd outcome)
{
    while (!m_procedures.empty()) {
        // Taken off before its call, so a procedure that throws cannot run twice.
        auto procedure = std::move(m_procedures.back());
        m_procedures.pop_back();
        try {
            procedure();
        } catch (const dos::ProgramEnd& end) {
            outcome = end;
        }
    }
    return outcome;
}

void add_exit_procedure(std::function<void()> procedure) { current().exit_chain.add(std::move(procedure)); }

}  // namespace rtl
