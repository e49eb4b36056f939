#pragma once

#include <QString>

#include "fields/FieldTable.h"

namespace brindlemoor {

// What a screen reader announces. The captions on screen are the layout's
// short ones ("Off:", "P.1"); these spell them out, and every such text of
// the program lives here.

// The box's field in full words: "Offense", "HP, 1 of 3".
QString boxAccessibleName(Box box);
// What the box accepts, from the field table: "A whole number from 0 to 255".
QString boxAccessibleDescription(Box box);

// The tab strip, and its tabs "P.1" to "P.4" as "Party member 1" to 4.
QString memberStripAccessibleName();
QString memberTabAccessibleName(int member);

// The panel of boxes, a group named after the member it shows ("Party
// member 2"), and its description while no state is loaded.
QString memberPanelAccessibleName(int member);
QString memberPanelDisabledDescription();

// The about window's text box and its picture.
QString aboutTextAccessibleName();
QString aboutLogoAccessibleName();

}  // namespace brindlemoor
