// The fixed texts of the info view: the date of the legal texts, the separation from
// the employer, and who provides Taktwerk and answers questions about it.
#pragma once

#include <cstddef>
#include <string_view>

namespace taktwerk {

inline constexpr std::string_view LEGAL_TEXT_DATE = "25.08.2026";

inline constexpr std::string_view BYOD_SEPARATION_TEXT =
    "Taktwerk ist eine privat entwickelte Anwendung zur persönlichen Kontrolle der eigenen Arbeitszeit und "
    "Abrechnung. Sie ist kein offizielles Produkt, kein freigegebenes Arbeitsmittel und kein Bestandteil des "
    "BYOD-Konzepts der Helvora.";

inline constexpr std::string_view EMPLOYER_SUPPORT_TEXT =
    "Die Helvora ist weder Anbieterin noch Entwicklerin noch Supportstelle von Taktwerk.";

// The provider of Taktwerk as the terms, the privacy notice, the provider information
// and the support section name him. The addresses use the reserved domain "example",
// so that a message can never reach a stranger before the provider enters his own.
inline constexpr std::string_view PROVIDER_NAME = "Jonas Albers";
inline constexpr std::string_view PROVIDER_POSTAL_ADDRESS = "Am Mühlenteich 4, 30559 Hannover";
inline constexpr std::string_view PROVIDER_EMAIL = "kontakt@taktwerk.example";
inline constexpr std::string_view SUPPORT_EMAIL = "support@taktwerk.example";

// Entries per page of the licence list.
inline constexpr std::size_t THIRD_PARTY_LICENSE_PAGE_SIZE = 25;

} // namespace taktwerk
