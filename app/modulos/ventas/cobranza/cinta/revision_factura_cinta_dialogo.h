#pragma once

#include "core/ui/dialogo_kit.h"
#include "modulos/ventas/cobranza/cinta/revision_factura_cinta.h"
#include "modulos/ventas/facturacion/revision_previa_factura_dialogo.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QFrame;
class QVBoxLayout;

namespace nuvra {

// Lo que la revisión de un documento de cinta recibe de la cinta.
struct EntradaRevisionFacturaCinta {
    // La forma de pago SAT de omisión de la empresa.
    QString formaPagoEmpresa;
    // Captura las claves de un renglón y revisa otra vez; nada si no hubo cambio.
    CapturarConceptoRevision onCapturar;
    AccionSeleccionTimbrado onPrevia;
    bool esPublicoGeneral = false;
    QString regimenFiscalCliente;
    ResultadoValidacionFactura validacion;
    double total = 0;
    // "Cinta " y el subgrupo.
    QString titulo;
    QString usoCfdiCliente;
};

// La revisión antes de crear el documento de cinta: lo que falta corregir, los datos del
// cliente, de la empresa y de cada renglón, y el pago y uso CFDI con que empieza el timbrado.
class RevisionFacturaCintaDialogo {
public:
    RevisionFacturaCintaDialogo() = delete;

    // La elección de pago, o nada si el usuario cancela o cierra.
    static QCoro::Task<std::optional<SeleccionTimbradoCfdi>> mostrar(EntradaRevisionFacturaCinta entrada,
                                                                     QWidget* contexto = nullptr);
};

// La ventana de la revisión (también para la galería y las pruebas).
class RevisionFacturaCintaVentana : public VentanaRevisionFactura {
    Q_OBJECT
public:
    enum class Estado { listo, bloqueado, soloClavesSat };

    RevisionFacturaCintaVentana(QWidget* ventana, EntradaRevisionFacturaCinta entrada);

    Estado estado() const;
    SeleccionTimbradoCfdi seleccionActual() const { return eleccion_.seleccionActual(); }

private:
    QWidget* encabezado_() override;
    QWidget* chipEstado_(QWidget* padre);
    QWidget* cuerpo_() override;
    QWidget* pie_() override;

    EntradaRevisionFacturaCinta entrada_;
    EleccionPagoFacturaCinta eleccion_;
    QList<ClaveSatItem> usosCfdi_;
};

// La página «Factura sin timbrar» de un documento de la cinta que quedó sin CFDI; cierra con
// el número de la acción elegida (CobranzaCintaController::AccionSinTimbrar).
DialogoKit* paginaFacturaSinTimbrarCinta(QWidget* ventana, const QString& folio);

} // namespace nuvra
