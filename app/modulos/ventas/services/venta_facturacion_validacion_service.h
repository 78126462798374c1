#pragma once

#include "models/cliente.h"
#include "models/empresa.h"
#include "models/venta_documento.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// La revisión de un renglón antes de timbrar.
struct ConceptoRevisionFactura {
    QString etiqueta;
    bool listo = false;
    // Solo en un renglón listo: "claveProdServ · unidad · objeto · cant N".
    QString resumenSat;
    // Los problemas sin la etiqueta, en el orden de las revisiones.
    QStringList problemas;
    VentaLinea linea;
    // Al renglón solo le faltan claves SAT (nunca en uno listo).
    bool soloFaltaSat = false;
};

// La lista previa al timbrado: lo que lo impide (cada texto empieza con su categoría,
// "Documento:", "Cliente:", "Facturación:", o con la etiqueta del renglón) y lo que ya está
// bien del cliente y de la empresa, más la revisión de cada renglón.
struct ResultadoValidacionFactura {
    QStringList faltantes;
    QStringList checklistCliente;
    QStringList checklistEmpresa;
    QList<ConceptoRevisionFactura> conceptos;
    // Las claves SAT que faltan en renglones guardados a los que no les falta nada más;
    // el mismo texto que en faltantes.
    QStringList faltantesConceptosSat;

    // Los faltantes que no son de faltantesConceptosSat, en su orden.
    QStringList faltantesGenerales() const;
    // Capturar las claves SAT renglón por renglón basta para poder timbrar.
    bool soloFaltanConceptosSat() const;
};

// Revisa documento, cliente, empresa y renglones antes de timbrar. No guarda nada ni habla
// con nadie: cada llamada arma un resultado nuevo.
class VentaFacturacionValidacionService {
public:
    // El cliente falta cuando no se pudo cargar.
    static ResultadoValidacionFactura validar(const std::optional<Cliente>& cliente, const Empresa& empresa,
                                              const QList<VentaLinea>& lineas,
                                              const VentaDocumentoResumen& documento);

    // Las líneas de la empresa ya con la forma de pago elegida en lugar de la de omisión.
    static QStringList checklistEmpresaConFormaPago(const QStringList& checklistEmpresa,
                                                    const QString& formaPago);

    // El primer grupo suelto de cinco cifras de la dirección de la empresa; vacío si no hay.
    static QString codigoPostalLugarExpedicion(const Empresa& empresa);

private:
    static QString recortar_(const QString& texto, int n);
    static QString etiquetaLinea_(const VentaLinea& linea, int i);
    static bool emailValido_(const QString& email);
    static void agregarFaltantesDocumento_(ResultadoValidacionFactura& r,
                                           const VentaDocumentoResumen& documento);
    static void agregarFaltantesCliente_(ResultadoValidacionFactura& r, const std::optional<Cliente>& cliente,
                                         const Empresa& empresa, const VentaDocumentoResumen& documento);
    static void agregarFaltantesEmail_(ResultadoValidacionFactura& r, const Cliente& cliente);
    static void agregarFaltantesPublicoGeneral_(ResultadoValidacionFactura& r, const Cliente& cliente,
                                                const Empresa& empresa);
    static void agregarFaltantesEmpresa_(ResultadoValidacionFactura& r, const Empresa& empresa);
    static void agregarFaltantesLineas_(ResultadoValidacionFactura& r, const QList<VentaLinea>& lineas);
};

} // namespace nuvra
