/*
 * Compares the director's frame height with 1136; exactly 1136 gives false.
 */
#include "Util/UtilScreen.h"

#include "engine/app/Director.h"

bool UtilScreen::is3_5Display() { return engine::Director::getInstance()->getFrameSize().height < 1136; }
