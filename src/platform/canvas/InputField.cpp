/*
 * Keeps the text of an entry field and its focus. SetText, Type and Backspace all go through
 * Change, which stores, shows and then announces a new text; only the last two need focus.
 */
#include "platform/canvas/InputField.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"

namespace platform {
namespace {

// The text cut after `limit` code points (0: whole).
std::string Limit(std::string_view text, int limit) {
  if (limit <= 0) return std::string(text);
  std::size_t at = 0;
  // Each pass takes a lead byte and its continuation bytes (top bits 10), so no code point is
  // split: limit 1 keeps both bytes of a two-byte character.
  for (int count = 0; at < text.size() && count < limit; ++count) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) >> 6) == 2) ++at;
  }
  return std::string(text.substr(0, at));
}

}  // namespace

void InputField::SetText(std::string_view text) { Change(Limit(text, characterLimit)); }

void InputField::Change(std::string text) {
  // Typing at the limit ends here, without an event.
  if (text == text_) return;
  text_ = std::move(text);
  // Shown first, so listeners find the text component up to date.
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::Show() const {
  if (textComponent) textComponent->text = text_;
  if (placeholder) placeholder->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!interactable || readOnly || !isActiveAndEnabled() || !CanvasGroup::InteractableOf(*gameObject())) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a submit followed by a deselect fires onEndEdit once.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::Type(std::string_view typed) {
  if (focused_) Change(Limit(text_ + std::string(typed), characterLimit));
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  std::size_t at = text_.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(text_[at]) >> 6) == 2) --at;
  Change(text_.substr(0, at));
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == PointerButton::Left) ActivateInputField();
}
void InputField::OnSelect(BaseEventData& /*eventData*/) { ActivateInputField(); }
void InputField::OnDeselect(BaseEventData& /*eventData*/) { DeactivateInputField(); }
void InputField::OnSubmit(BaseEventData& /*eventData*/) { DeactivateInputField(); }

}  // namespace platform
