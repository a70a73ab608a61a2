#pragma once

#include "configs/ConfigStore.h"
#include "engine/InlineStyle.h"

// The named sets that the first opening of the Properties dialog offers, as if saved, while no
// store exists: "Web (CSS classes)" (the defaults), "Mail (inline colours)" (the stylesheet's
// colours in each tag, for mail that drops stylesheets) and "Dark block (inline colours)" (a
// block with a dark background of its own). Sorted as the store keeps them.
ConfigurationList ReadyMadeConfigurations();

// The dark block's colours, "KEYWORD" to "NUMBER", each at least 7 to 1 against its background.
const ClassStyles& DarkClassStyles();
constexpr const char* kDarkBackground = "#1e1e1e";
constexpr const char* kDarkText = "#d4d4d4";

// True when anything is at a place a store is read from, also a store that cannot be read or
// is no file: only where there is none at all may the ready-made sets come in.
bool StoreExists(const StoreLocations& locations);

// The store as the Properties dialog and snipmark-convert read it: the ready-made sets, marked as
// such, where no store exists at all; any store, even an empty one, as it is.
StoreContents ReadStoreOrReadyMade(const StoreLocations& locations);
