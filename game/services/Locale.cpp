#include "game/services/Locale.h"

#include <cctype>

namespace game {

void Locale::Init() {
  bInitialized = true;
  OnInitDone.Invoke(true);
}

std::string Locale::Get(std::string_view key) const {
  std::string text(key);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace game
