/*
 * Declares the hook the reports menu route calls to register its controller.
 */
#pragma once

namespace nuvra {

class MenuReportesBinding {
public:
    void dependencies();
};

} // namespace nuvra
