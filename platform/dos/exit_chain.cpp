#include "platform/dos/exit_chain.h"

namespace dos {

ProgramEnd ExitChain::run(ProgramEnd outcome)
{
    while (!m_procedures.empty()) {
        auto procedure = std::move(m_procedures.back());
        m_procedures.pop_back();
        try {
            procedure();
        } catch (const ProgramEnd& end) {
            outcome = end;
        }
    }
    return outcome;
}

}  // namespace dos
