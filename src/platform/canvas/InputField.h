#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/EventInterfaces.h"
#include "platform/canvas/UiEvent.h"
#include "platform/engine/Component.h"

namespace platform {

class Text;

// A one-line text entry. A click (or select) focuses it while it is
// interactable; typed text (from the host's keyboard, or a test) is appended
// up to characterLimit code points (0: no limit), a backspace removes the
// last code point; every change fires onValueChanged. Submit or losing the
// selection ends the edit and fires onEndEdit. Its text component shows the
// text (the placeholder shows while the text is empty).
class InputField : public GameBehaviour,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public ISubmitHandler {
  PLATFORM_CLASS("Engine.UI.InputField")

 public:
  using TextEvent = UiEvent<const std::string&>;

  InputField() = default;
  InputField(const InputField& other)
      : GameBehaviour(other),
        textComponent(other.textComponent),
        placeholder(other.placeholder),
        characterLimit(other.characterLimit),
        readOnly(other.readOnly),
        interactable(other.interactable),
        text_(other.text_) {}

  TextEvent onValueChanged;
  TextEvent onEndEdit;
  std::shared_ptr<Text> textComponent;
  std::shared_ptr<Text> placeholder;
  int characterLimit = 0;
  bool readOnly = false;
  bool interactable = true;

  const std::string& text() const { return text_; }
  // Cut to the character limit.
  void SetText(std::string_view text);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Keyboard input while focused.
  void Type(std::string_view typed);
  void Backspace();

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  void Change(std::string text);
  void Show() const;

  std::string text_;
  bool focused_ = false;
};

}  // namespace platform
