// The exhaust-fan step on the small house: masters with up fans, a sensor
// fan and exhaust hoods, and the way into the step as the earlier steps leave it.
#pragma once

#include "JobDriver.h"

namespace jobdriver {

// The small house's masters and: up fans L1 "大風量ファンL1" 50, M1 "中風量ファンM1"
// 25, SM1 "小風量ファンS1" 10 m³/h; sensor fans SF1 "センサーファンA" 45 and SF2
// "センサーファンB" 100 m³/h; exhaust hoods HE "排気フードE" (colours of kind 3)
// and HF "排気フードF" (code cut at "+" to HE's); colours ホワイト, ブラック.
TMasterFixture ExhaustHouseMasters();

// The small house (R 52.5 at rate 0.5) after the supply step with S and D,
// the exhaust step entered from its "次へ" with the hood series S1.
void EnterExhaustFanStep(TForm1& Form, int PlanType, double S, double D = 0);

// Hood, colour and the medium up fan chosen on the page.
void ChooseExhaustFans(TForm1& Form, const std::string& Medium = "中風量ファンM1");

}  // namespace jobdriver
