// Where the updater meets the rest of the program: the GUI-thread hand-off of
// its creator and the outgoing HUD commands.
#include "core/global_signals.h"
#include "core/gui_thread_executor.h"
#include "core/hud_command.h"
#include "core/tracker_options.h"
#include "display/menus/group_menu.h"
#include "display/menus/wx_menu.h"
#include "display/updater/window_updater_hud.h"

// Makes the cover window on the GUI thread. It holds the updater, so an
// updater destroyed before the GUI thread got here is still a valid object;
// its cover is then gone and nothing is made.
class WindowUpdaterCreator final : public GuiThreadExecutor {
 public:
  explicit WindowUpdaterCreator(WindowUpdaterHud::Ref updater) : updater_(std::move(updater)) {}
  void Execute() override { updater_->CreateCoverWindow(); }

 private:
  WindowUpdaterHud::Ref updater_;
};

void WindowUpdaterHud::PostCreator() { PostGuiExecutor(new WindowUpdaterCreator(Ref(shared_from_this()))); }

void WindowUpdaterHud::SendCommand(const HudCommand& command) const { ItemCommandSignal.emit(command); }

void WindowUpdaterHud::ShowGroupMenu(TableItemHudGroup& /*group*/, const wxString& playerName, uint32_t playerFlags) {
  // The menu keeps the key and the name, never the group or the updater.
  PopUpMenuModel(BuildGroupMenu(key_, playerName, playerFlags, IsSecondHost()));
}
