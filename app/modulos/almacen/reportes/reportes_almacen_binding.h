/*
 * Declares the stateless binding through which the reports route registers its controller.
 */
#pragma once

namespace nuvra {

class ReportesAlmacenBinding {
public:
    void dependencies();
};

} // namespace nuvra
