#include "modulos/ventas/cobranza/cobranza_lista_binding.h"

#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_lista_controller.h"
#include "modulos/ventas/cobranza/cobranza_lista_pantalla.h"
#include "modulos/ventas/cobranza/cobranza_lista_pdf_relacion_deudas.h"
#include "routes/app_pages.h"

namespace nuvra {

void CobranzaListaBinding::dependencies() {
    auto& r = Registro::instancia();
    if (!r.registrado<PdfRelacionDeudasService>())
        r.perezoso<PdfRelacionDeudasService>([] { return std::make_unique<PdfRelacionDeudasService>(); },
                                             true);
    r.perezoso<CobranzaListaController>([] { return std::make_unique<CobranzaListaController>(); }, true);
}

} // namespace nuvra

// Los argumentos que trae la ruta (el resumen de ventas de hoy manda "idCliente") no se leen.
NUVRA_RUTA(
    cobranzaLista, QStringLiteral("/cobranza"), [] { return new nuvra::CobranzaPantalla; },
    [] { nuvra::CobranzaListaBinding().dependencies(); })
