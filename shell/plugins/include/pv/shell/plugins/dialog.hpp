#pragma once
// The dialog plugin: native open and save dialogs for the page, and the native
// message and confirm dialogs behind the page's own alert() and confirm().
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pv/shell/plugin.hpp"

namespace pv::shell {
class Webview;
}

namespace pv::shell::plugins {

// The webview whose page opened a dialog: the dialog is modal to its window, shown
// over it, and closes, answered as cancelled, when that window goes.
using DialogOwner = std::weak_ptr<Webview>;

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "pvd"
};

struct OpenDialogOptions {
  std::optional<std::string> title;
  std::optional<std::string> default_path;
  std::vector<DialogFilter> filters;
  bool multiple = false;
  bool directory = false;
  bool recursive = false;  // a picked folder is granted with everything below it
  DialogOwner owner;
};

struct SaveDialogOptions {
  std::optional<std::string> title;
  std::optional<std::string> default_path;
  std::vector<DialogFilter> filters;
  DialogOwner owner;
};

// The name a save writes: a picked name that does not end in the first filter's first
// extension (in any letter case) takes it ("Rev 1.2" with a "pvd" filter is "Rev 1.2.pvd",
// "x.PVD" is kept).
std::string save_target_name(const std::string& picked, const std::vector<DialogFilter>& filters);

enum class MessageKind { Info, Warning, Error };

struct MessageDialogOptions {
  std::string message;
  std::optional<std::string> title;
  MessageKind kind = MessageKind::Info;
  DialogOwner owner;
};

// Shows the dialogs. Main thread; each callback runs once, on the main thread, also
// when the owner's window goes first (with the cancelled answer: nothing, false).
class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  // The picked absolute paths; empty when cancelled.
  virtual void open(const OpenDialogOptions& options, std::function<void(std::vector<std::string>)> done) = 0;
  virtual void save(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) = 0;
  virtual void message(const MessageDialogOptions& options, std::function<void()> done) = 0;
  virtual void confirm(const MessageDialogOptions& options, std::function<void(bool)> done) = 0;
};

// Answers from a script, for the headless backend and tests: each dialog takes the
// next scripted answer of its kind (none left: cancelled, or false).
class ScriptedDialogProvider final : public DialogProvider {
 public:
  void script_open(std::vector<std::string> picked);
  void script_save(std::optional<std::string> picked);
  void script_confirm(bool answer);
  // Options of every dialog shown, for checks.
  std::vector<std::string> shown() const;
  // The window label of each dialog's owner, in the same order ("" for none).
  std::vector<std::string> owners() const;

  void open(const OpenDialogOptions& options, std::function<void(std::vector<std::string>)> done) override;
  void save(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override;
  void message(const MessageDialogOptions& options, std::function<void()> done) override;
  void confirm(const MessageDialogOptions& options, std::function<void(bool)> done) override;

 private:
  mutable std::mutex mutex_;
  std::deque<std::vector<std::string>> open_;
  std::deque<std::optional<std::string>> save_;
  std::deque<bool> confirm_;
  std::vector<std::string> shown_;
  std::vector<std::string> owners_;
};

// Commands: open {options?: {title?, defaultPath?, filters?: [{name, extensions}],
// multiple?, directory?, recursive?}} -> null | path | [paths];
// save {options?: {title?, defaultPath?, filters?}} -> null | path.
// A saved name is the one `save_target_name` gives. Picked paths join the file plugin's
// run-time scope. The page's alert() and confirm()
// reach `show_message` and `ask_confirm` through the webview's own script dialogs,
// not through a page-callable command.
class DialogPlugin final : public Plugin {
 public:
  explicit DialogPlugin(std::shared_ptr<DialogProvider> provider);
  std::string_view name() const override { return "dialog"; }
  pv::value::Result<void> initialize(App& app) override;
  bool handle(std::string_view command, CommandCall& call) override;

  const std::shared_ptr<DialogProvider>& provider() const { return provider_; }
  void show_message(std::string text, std::function<void()> done, DialogOwner owner = {});
  void ask_confirm(std::string text, std::function<void(bool)> done, DialogOwner owner = {});

 private:
  std::shared_ptr<DialogProvider> provider_;
  App* app_ = nullptr;
};

}  // namespace pv::shell::plugins
