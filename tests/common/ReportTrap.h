// ReportTrap.h
// Records every Assert and ReportError while it lives, answering Ignore, so no test ever waits on
// a box and tests can assert on what was reported.
#pragma once

#include <string>
#include <vector>

#include "Core/KTZAssert.h"

namespace KTZTest {

class ReportTrap {
public:
    ReportTrap() {
        previous_ = KTZ::SetReportHandler([this](const KTZ::Report& r) {
            reports.push_back(r);
            return KTZ::ReportAnswer::Ignore;
        });
    }
    ~ReportTrap() { KTZ::SetReportHandler(std::move(previous_)); }
    ReportTrap(const ReportTrap&) = delete;
    ReportTrap& operator=(const ReportTrap&) = delete;

    // How many reports mention `text` in their message.
    int Count(const std::string& text) const {
        int n = 0;
        for (const KTZ::Report& r : reports) n += r.message.find(text) != std::string::npos;
        return n;
    }
    std::string All() const {
        std::string all;
        for (const KTZ::Report& r : reports) all += r.caption + " " + r.file + ": " + r.message + "\n";
        return all;
    }

    std::vector<KTZ::Report> reports;

private:
    KTZ::ReportHandler previous_;
};

} // namespace KTZTest
