/*
 * Answers the small-screen test afresh at each call; equal heights give false.
 */
#include "Util/UtilScreen.h"

#include "engine/app/Director.h"
#include "engine/base/AppIdentity.h"

bool UtilScreen::is3_5Display() {
    return engine::Director::getInstance()->getDeviceScreenSize().height < engine::appIdentity().designSize.height;
}
