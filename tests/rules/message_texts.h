#pragma once
// The texts of the message list's entries, for the rules tests.

#include <string>
#include <vector>

#include "rules/turn/message_log.h"

inline std::u16string MessageText(int32_t i) {
  const char16_t* t = GetMessageText(i);
  return t != nullptr ? std::u16string(t) : std::u16string();
}

inline std::vector<std::u16string> Messages() {
  std::vector<std::u16string> out;
  for (int32_t i = 0; i < gMessageList.count; ++i) out.push_back(MessageText(i));
  return out;
}
