#pragma once
// Locale: the root's localisation. Not yet built: no language table is
// loaded. Init reports success at once, and a look-up gives the key itself
// upper-cased (what the finished look-up gives for a key it does not know),
// so every visible text still reads.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "game/core/Constants.h"

namespace game {

class Locale : public engine::Component {
 public:
  engine::Event<Constants::Delegates::OnSomethingHappens> OnInitDone;
  bool bInitialized = false;

  // Raises OnInitDone(true) before returning; subscribe first.
  void Init();
  // The text of `key` in the current language, in capitals.
  std::string Get(std::string_view key) const;
};

}  // namespace game
