// The event names the core raises: the resource reader and its queue. Raisers and listeners use
// these constants, so a misspelt trigger does not compile and a search for a constant finds every
// raiser and listener; the bus matches triggers in any case, the texts stay as they are.
//
//   EventManager().registerListenerFunction(RegistryLoaderEvent::kOnLoadResourceFromXML, &onLoad,
//                                           Value(), Value(u"SCREENS"));
//
// Each line names the sender and the data keys.
#pragma once

#include "Qelt/platform/text.h"

namespace RegistryLoaderEvent {
// No sender; "uri", after a file was read.
inline constexpr StringView kOnLoadXmlFromFinished = u"RegistryLoader.onLoadXmlFromFinished";
// Sender the reader, receiver the upper-case kind; "resourceName" (the kind), "xmlNode".
inline constexpr StringView kOnLoadResourceFromXML = u"RegistryLoader.onLoadResourceFromXML";
// No sender; "name", "resourceName" of the queued resource.
inline constexpr StringView kOnBeginLoadResource = u"RegistryLoader.onBeginLoadResource";
// No sender; "name", "resourceName" of the queued resource.
inline constexpr StringView kOnLoadResource = u"RegistryLoader.onLoadResource";
}  // namespace RegistryLoaderEvent
