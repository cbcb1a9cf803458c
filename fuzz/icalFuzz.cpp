// Fuzzes the vacation iCal parser: any byte sequence must parse without crash,
// hang or undefined behaviour, and the result must serialise and survive the
// import normalisation.
#include "schoolCalendar/icalParser.h"
#include "schoolCalendar/vacationImports.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace taktwerk;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ICalParseResult result = parseVacationICal(text);
    Json record = toJson(result);
    (void)record.dump(-1, ' ', false, Json::error_handler_t::replace);

    // Store every year calendar the way the import does and normalise the imports.
    Json imports = Json::object();
    for (const Json& calendar : record["yearCalendars"]) {
        imports[std::to_string(calendar["year"].get<int>())] = {
            {"complete", calendar["complete"]}, {"blocks", calendar["blocks"]}, {"dates", calendar["dates"]}};
    }
    (void)normalizeVacationCalendarImports(imports);
    return 0;
}
