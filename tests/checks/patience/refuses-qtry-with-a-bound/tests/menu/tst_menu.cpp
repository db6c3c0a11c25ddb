/*
 * Retrying checks that are each handed their bound: a literal, a constant or kPatience.
 */
#include "support/patience.h"

void TestMenu::opens()
{
    QTRY_VERIFY_WITH_TIMEOUT(m_menu->isVisible(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_menu->rows(), 3, kWait);
    QTRY_VERIFY2_WITH_TIMEOUT(m_menu->isVisible(), "hidden", velmora::test::kPatience);
}
