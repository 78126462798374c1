#pragma once

#include "core/ui/dialogo_kit.h"
#include "modulos/ventas/facturacion/seleccion_timbrado_cfdi.h"
#include "modulos/ventas/facturacion/ventana_revision_factura.h"
#include "models/clave_sat_item.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QColor;
class QFrame;
class QVBoxLayout;

namespace nuvra {

using AccionSeleccionTimbrado = std::function<QCoro::Task<>(SeleccionTimbradoCfdi)>;
using AlElegirCodigo = std::function<void(const QString&)>;

// Las entradas de la revisión, en el orden en que las calcula el flujo de timbrado.
struct EntradaRevisionPreviaFactura {
    bool creditoAdmiteAgregarIva = false;
    bool contadoAdmiteAgregarIva = false;
    bool esCredito = false;
    bool creditoPpd = false;
    QString folio;
    QString formaPagoInicial;
    double ivaAgregadoEstimado = 0;
    double ivaSobreDeudaEstimado = 0;
    double saldoPendiente = 0;
    double totalVenta = 0;
    QString metodoPagoInicial;
    CapturarConceptoRevision onCapturar;
    AccionSeleccionTimbrado onVerJsonStamp;
    AccionSeleccionTimbrado onPrevia;
    bool receptorCambiable = false;
    bool esPublicoGeneral = false;
    QString regimenFiscalCliente;
    ResultadoValidacionFactura validacion;
    bool tieneAbonosPrevios = false;
    QString etiquetaDocumento = QStringLiteral("Venta");
    QString usoCfdiInicial;
    bool sinIva = false;
};

// Las entradas del bloque "Pago y uso CFDI" completo (con IVA).
struct DatosBloquePago {
    bool creditoLiquidadoSinCfdi = false;
    bool esContado = true;
    QString formaPagoSat;
    QString metodoPagoSat;
    AlElegirCodigo onFormaPagoSatChanged;
    AlElegirCodigo onMetodoPagoSatChanged;
    AlElegirCodigo onUsoCfdiChanged;
    bool esPublicoGeneral = false;
    bool creditoPpd = false;
    QString usoCfdi;
    QList<ClaveSatItem> usosCfdi;
    QList<OpcionModoIva> opcionesIva{};
    QString modoIva{};
    double ivaAgregadoEstimado = 0;
    double ivaSobreDeudaEstimado = 0;
    bool mostrarBaseIva = false;
    QString baseIva{};
    AlElegirCodigo onModoIvaChanged{};
    AlElegirCodigo onBaseIvaChanged{};
    double saldoPendiente = 0;
    double totalVenta = 0;
};

// La revisión previa al timbrado y sus dos piezas reutilizables: el bloque de pago y la
// tarjeta de conceptos. Las piezas no guardan estado: dibujan lo que reciben y avisan de
// cada elección; quien las usa guarda el valor y las vuelve a dibujar.
class RevisionPreviaFacturaDialogo {
public:
    RevisionPreviaFacturaDialogo() = delete;

    // La selección, o nada si el usuario cancela o cierra.
    static QCoro::Task<std::optional<SeleccionTimbradoCfdi>> mostrar(EntradaRevisionPreviaFactura entrada,
                                                                     QWidget* context = nullptr);

    // El bloque sin IVA: contado, sin crédito.
    static QWidget* bloquePagoUsoCfdi(const QString& formaPagoSat, const QString& metodoPagoSat,
                                      AlElegirCodigo onFormaPagoSatChanged,
                                      AlElegirCodigo onMetodoPagoSatChanged, AlElegirCodigo onUsoCfdiChanged,
                                      bool esPublicoGeneral, const QString& usoCfdi,
                                      const QList<ClaveSatItem>& usosCfdi);

    using PuedeCapturar = std::function<bool(const ConceptoRevisionFactura&)>;
    using AlCapturar = std::function<void(const ConceptoRevisionFactura&)>;
    // Un widget vacío y sin tamaño cuando no hay renglones.
    static QWidget* listaConceptosRevision(const QList<ConceptoRevisionFactura>& conceptos,
                                           bool capturando = false, AlCapturar onCapturar = {},
                                           PuedeCapturar puedeCapturar = {});

    // Las notas bajo los campos (vacías cuando no hay).
    static QString notaMetodoPago(const DatosBloquePago& datos);
    static QString notaIva(const DatosBloquePago& datos);

    // Los métodos de pago del SAT, PUE y PPD.
    static const QList<CodigoEtiquetaSat>& metodosPagoSat();

    // Ancho por debajo del cual la revisión ocupa la pantalla entera.
    static constexpr int kAnchoCompacto = VentanaRevisionFactura::kAnchoCompacto;

    // Una tarjeta de renglones "Etiqueta: valor" con su icono y su título (la del cliente y
    // la de la empresa).
    static QWidget* tarjetaChecklist(const QString& objeto, const QString& icono, const QColor& colorIcono,
                                     const QString& titulo, const QStringList& lineas);

private:
    friend class RevisionPreviaFacturaVentana;
    static QWidget* bloqueFormaPago_(const DatosBloquePago& datos);
    static QWidget* tarjetaConceptos_(const QList<ConceptoRevisionFactura>& conceptos, bool capturando,
                                      AlCapturar onCapturar, PuedeCapturar puedeCapturar);
};

// La ventana de la revisión (también para la galería y las pruebas).
class RevisionPreviaFacturaVentana : public VentanaRevisionFactura {
    Q_OBJECT
public:
    RevisionPreviaFacturaVentana(QWidget* ventana, EntradaRevisionPreviaFactura entrada);

    SeleccionTimbradoCfdi seleccionActual() const;

private:
    QWidget* encabezado_() override;
    QWidget* cuerpo_() override;
    QWidget* pie_() override;
    bool preguntaBase_() const;
    bool faltaBase_() const;
    bool revisarBase_() const;
    void timbrar_();

    EntradaRevisionPreviaFactura entrada_;
    QList<OpcionModoIva> opcionesIva_;
    QString modoIva_;
    QString baseIva_;
    QString metodoPagoSat_;
    QString formaPagoSat_;
    QString usoCfdi_;
    QList<ClaveSatItem> usosCfdi_;
};

} // namespace nuvra
