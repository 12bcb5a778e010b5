#include "platform/host/ScriptedAndroidHost.h"

#include <stdexcept>

namespace platform {

void ScriptedAndroidHost::ReplyTo(int command, std::string reply, ReplyMode mode) {
  replies_[command].push_back(Reply{std::move(reply), mode});
}

std::size_t ScriptedAndroidHost::ReleaseHeld() {
  std::vector<std::pair<int, std::string>> held;
  held.swap(held_);
  for (const auto& [callId, reply] : held) SendReply(callId, reply);
  return held.size();
}

void ScriptedAndroidHost::SetHelper(std::string className, std::string method, std::optional<std::string> reply) {
  helpers_[{std::move(className), std::move(method)}] = HelperAnswer{std::move(reply), false};
}

void ScriptedAndroidHost::FailHelper(std::string className, std::string method) {
  helpers_[{std::move(className), std::move(method)}] = HelperAnswer{std::nullopt, true};
}

void ScriptedAndroidHost::CallActivity(int command, int callId, const std::string& data) {
  activityCalls_.push_back(ActivityCall{command, callId, data});
  auto it = replies_.find(command);
  if (it == replies_.end() || it->second.empty()) return;
  Reply reply = std::move(it->second.front());
  it->second.pop_front();
  switch (reply.mode) {
    case ReplyMode::Now:
      SendReply(callId, reply.text);
      break;
    case ReplyMode::Later:
      held_.emplace_back(callId, std::move(reply.text));
      break;
    case ReplyMode::Never:
      break;
    case ReplyMode::Twice:
      SendReply(callId, reply.text);
      SendReply(callId, reply.text);
      break;
  }
}

void ScriptedAndroidHost::CallWithActivity(std::string_view className, std::string_view method,
                                           std::span<const std::string> args) {
  activityObjectCalls_.push_back(
      HelperCall{std::string(className), std::string(method), std::vector<std::string>(args.begin(), args.end())});
}

void ScriptedAndroidHost::CallActivityMethod(std::string_view method, std::span<const std::string> args) {
  methodCalls_.push_back(MethodCall{std::string(method), std::vector<std::string>(args.begin(), args.end())});
}

std::optional<std::string> ScriptedAndroidHost::CallHelperStatic(std::string_view className, std::string_view method,
                                                                 std::span<const std::string> args) {
  helperCalls_.push_back(
      HelperCall{std::string(className), std::string(method), std::vector<std::string>(args.begin(), args.end())});
  auto it = helpers_.find(std::pair<std::string, std::string>(className, method));
  if (it == helpers_.end()) return std::nullopt;
  if (it->second.fails) throw std::runtime_error("the host failed in " + std::string(method));
  return it->second.reply;
}

std::size_t ScriptedAndroidHost::PendingReplies(int command) const {
  auto it = replies_.find(command);
  return it == replies_.end() ? 0 : it->second.size();
}

}  // namespace platform
