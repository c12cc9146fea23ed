#pragma once
// The icons are compiled into the widget library; a static library has to
// register them before first use.
void InitUiResources();
