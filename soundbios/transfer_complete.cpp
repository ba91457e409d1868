/*
 * Turns the BIOS's end-of-transfer call into a flag in state shared by hook and handler, which the
 * waiting loops poll.
 */
#include "soundbios/transfer_complete.h"

#include "platform/dos/dos.h"
#include "soundbios/sound_bios_calls.h"

namespace soundbios {

TransferCompleteHook::TransferCompleteHook() : m_state(std::make_shared<State>())
{
    m_code = pc::install_handler([state = m_state](pc::Regs& regs) {
        if (regs.ax == kTransferCompleteCall) {
            state->flag = 1;
            return;
        }
        pc::far_call(state->previous, regs);
    });
}

void TransferCompleteHook::install()
{
    // A second install would save the handler as its own predecessor, and passing a call on would
    // then recurse without end.
    if (m_installed)
        return;
    m_state->previous = dos::get_vector(pc::kSystemServicesVector);
    dos::set_vector(pc::kSystemServicesVector, m_code);
    m_installed = true;
}

void TransferCompleteHook::remove()
{
    if (!m_installed)
        return;
    dos::set_vector(pc::kSystemServicesVector, m_state->previous);
    m_installed = false;
}

void TransferCompleteHook::wait_for_flag() const
{
    while (!flag_set())
        pc::pause();
}

void wait_for_dac_idle(TransferCompleteHook& hook)
{
    // Noted before install(), so a hook that the caller had installed already stays in place after
    // the wait.
    const bool hooked_for_the_wait = !hook.installed();
    hook.install();
    hook.clear_flag();
    while (true) {
        stop_sound();
        while (sound_status().busy)
            pc::pause();
        if (hook.flag_set())
            break;
        pc::pause();
    }
    if (hooked_for_the_wait)
        hook.remove();
}

}  // namespace soundbios
