#include "board/PlayerCharacter.h"

namespace game {

void PlayerCharacter::startTheGame() { isStarted = true; }

void PlayerCharacter::stopAllAnimations() { isStarted = false; }

} // namespace game
