// Las hojas de trabajo: el detalle en sus cuatro estados, las fichas de campo llenas, el rubro
// propio, la lista con grupos y filtros, el formulario de hoja nueva y las páginas de los dos
// PDF. Nada se lee del servidor (la dirección apunta a un puerto cerrado).

#include "config/api_config.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/crm/hojas_trabajo/hojas_trabajo_controller.h"
#include "modulos/crm/hojas_trabajo/hojas_trabajo_lista_pantalla.h"
#include "modulos/crm/hojas_trabajo/nueva_hoja_trabajo_formulario.h"
#include "modulos/crm/services/pdf_historial_hojas_cliente_service.h"
#include "modulos/crm/services/pdf_hoja_trabajo_service.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/servicio/crm_servicio_detalle_pantalla.h"
#include "modulos/crm/widgets/formularios_ficha.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"

#include <QMainWindow>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Sets the address before creating the services, so none of them is created with another one.
// Services already registered are kept, which lets each capture call this without replacing them.
void serviciosGaleriaHojas() {
    ApiConfig::fijar(QStringLiteral("http://127.0.0.1:9"));
    auto& r = Registro::instancia();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    if (!r.registrado<ApiCrmService>()) r.crear<ApiCrmService>();
}

// The common sheet for detail, list and PDFs: open, with client, branch, materials, evidence and a
// linked quote. It leaves the field forms empty whatever the type; callers add them when needed.
CrmServicio hojaGaleria(const QString& tipo) {
    CrmServicio s;
    s.idServicio = 1284;
    s.idCliente = 15;
    s.nombreCliente = QStringLiteral("TALLER MECÁNICO DEL NORTE");
    s.idSucursal = 3;
    s.nombreSucursal = QStringLiteral("Bodega Norte");
    s.direccionSucursal = QStringLiteral("Carretera Federal km 12, San Andrés Cholula");
    s.latitudSucursal = 19.0432;
    s.longitudSucursal = -98.1981;
    s.tipo = tipo;
    s.titulo = QStringLiteral("Revisión de cámaras del patio y grabador");
    s.estado = QStringLiteral("ABIERTA");
    s.nombreUsuarioAsignado = QStringLiteral("Luis Ramírez");
    s.folioVenta = QStringLiteral("C-4410");
    s.tipoDocumentoVenta = QStringLiteral("COTIZACION");
    s.informe = QStringLiteral("<p>Se revisaron las <b>8 cámaras</b> y el grabador.</p>");
    s.observacionesTrabajo = QStringLiteral("La cámara 3 tiene el conector oxidado.");
    // The first material is 25 at 18.5, that is 462.5. The other two are 4 at 35, 140 each, with
    // the same description but different articles, 301 and 302, so they are separate rows with
    // equal text.
    for (int i = 0; i < 3; ++i) {
        CrmServicioMaterial m;
        m.descripcion =
            i == 0 ? QStringLiteral("Cable UTP categoría 6 (metro)") : QStringLiteral("Conector BNC");
        m.cantidad = i == 0 ? 25 : 4;
        m.precioUnitario = i == 0 ? 18.5 : 35;
        m.idArticulo = 300 + i;
        m.folioVenta = QStringLiteral("C-4410");
        s.materiales << m;
    }
    // The middle item has a null caption, to show evidence without text between two that have it.
    // The captions use i + 1, so they name cameras 1 and 3.
    for (int i = 0; i < 3; ++i) {
        CrmEvidencia e;
        e.idEvidencia = i + 1;
        e.caption =
            i == 1 ? QString() : QStringLiteral("Conector de la cámara %1 antes del cambio").arg(i + 1);
        s.evidencias << e;
    }
    // Uses the same folio as the sheet and its materials, so the three refer to one quote.
    CrmDocumentoVinculado d;
    d.idVenta = 4410;
    d.folio = QStringLiteral("C-4410");
    d.tipoDocumento = QStringLiteral("COTIZACION");
    s.documentosVinculados << d;
    return s;
}

// Who holds the sheet: this user, another one or nobody. The last value closes it, also with no
// lock set.
enum class EstadoGaleria { editando, deOtro, sinControl, cerrada };

// Prepares a controller with the sheet already in it and opens the screen on it. The state asked
// for becomes three separate values: the sheet's estado, bloqueoPropio and bloqueadaPor.
QWidget* detalleGaleria(const QString& tipo, EstadoGaleria estado) {
    serviciosGaleriaHojas();
    auto& r = Registro::instancia();
    // Any earlier controller is removed, so texts and locks from one detail capture do not pass to
    // the next.
    r.quitar<CrmServicioDetalleController>(QString(), true);
    // The id in the arguments matches the one in hojaGaleria. With cargarAlIniciar false the
    // controller does not load on starting, and the sheet assigned below is the one shown.
    auto& c = r.poner(std::make_unique<CrmServicioDetalleController>(OpcionesCrmServicioDetalle{
        .argumentos = QVariantMap{{QStringLiteral("idServicio"), 1284}}, .cargarAlIniciar = false}));
    CrmServicio s = hojaGaleria(tipo);
    if (estado == EstadoGaleria::cerrada) s.estado = QStringLiteral("CERRADA");
    // Only a COMPUTO sheet gets a form here, and its idServicio repeats that of the sheet it
    // belongs to.
    if (tipo == u"COMPUTO") {
        CrmFichaComputo f;
        f.idFicha = 4;
        f.idServicio = 1284;
        f.modalidad = QStringLiteral("REPARACION");
        f.tipoEquipo = QStringLiteral("LAPTOP");
        f.marca = QStringLiteral("Lenovo");
        f.modelo = QStringLiteral("ThinkPad E14");
        f.fallaReportada = QStringLiteral("No enciende después de una caída.");
        f.accesorios = QStringLiteral("Cargador, Mouse");
        f.enciende = QStringLiteral("N");
        s.fichaComputo = f;
    }
    // The controller holds the editable texts apart from the sheet, so report and remarks are
    // copied to their own fields as well. Setting only servicio would leave those fields without
    // the sample text.
    c.servicio = s;
    c.informeCtrl = s.informe;
    c.observacionesCtrl = s.observacionesTrabajo;
    c.firmanteClienteCtrl = QStringLiteral("Ana Pérez");
    c.firmanteTecnicoCtrl = QStringLiteral("Luis Ramírez");
    // With sinControl and cerrada this is false and bloqueadaPor is left untouched. They differ
    // from each other in the estado changed above.
    c.bloqueoPropio = estado == EstadoGaleria::editando;
    if (estado == EstadoGaleria::deOtro) c.bloqueadaPor = QStringLiteral("Beto Sánchez");
    return new CrmServicioDetallePantalla(c);
}

// Wraps a form in a scrollable page. The scroll area takes ownership of the box, and the box of
// the form through its layout, so the caller only has to keep the widget returned.
QWidget* enScroll(QWidget* w) {
    auto* s = new QScrollArea;
    // Lets the box follow the width of the scroll area; otherwise it would keep its own size.
    s->setWidgetResizable(true);
    auto* caja = new QWidget;
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(16, 16, 16, 16);
    col->addWidget(w);
    // The stretch takes the spare height, so a short form stays at the top and is not pulled
    // apart.
    col->addStretch(1);
    s->setWidget(caja);
    return s;
}

// The forms receive a pointer to this flag and live longer than the function that creates them, so
// it must be static. All the forms share the same one, and nothing here sets it back to false.
QProperty<bool>& sinGuardar() {
    static QProperty<bool> p{false};
    return p;
}

// A multifunction printer that turns on but does not print, which gives one S and one N among the
// answers.
QWidget* fichaComputoGaleria() {
    CrmFichaComputo f;
    f.modalidad = QStringLiteral("PREVENTIVO");
    f.tipoEquipo = QStringLiteral("MULTIFUNCIONAL");
    f.marca = QStringLiteral("Epson");
    f.modelo = QStringLiteral("L4260");
    f.numeroSerie = QStringLiteral("X5YK012345");
    f.contrasenaEquipo = QStringLiteral("1234");
    f.accesorios = QStringLiteral("Cable poder, USB");
    f.enciende = QStringLiteral("S");
    f.imprime = QStringLiteral("N");
    f.observaciones = QStringLiteral("Llega con manchas de tinta en la bandeja.");
    return enScroll(new FichaComputoFormulario(f, {}, &sinGuardar()));
}

// Estimated and checked cameras differ on purpose of the sample, 8 against 6, and the night vision
// answer is NP, a value other than S and N.
QWidget* fichaCamarasGaleria() {
    CrmFichaCamaras f;
    f.modalidad = QStringLiteral("MANTENIMIENTO");
    f.tipoInstalacion = QStringLiteral("8 cámaras analógicas");
    f.camarasEstimadas = 8;
    f.camarasRevisadas = 6;
    f.dvrNvr = QStringLiteral("DVR 8 canales");
    f.grabacionOk = QStringLiteral("S");
    f.visionNocturnaOk = QStringLiteral("NP");
    f.fallasDetectadas = QStringLiteral("Dos cámaras sin imagen nocturna.");
    return enScroll(new FichaCamarasFormulario(f, {}, &sinGuardar(),
                                               QStringLiteral(u"Bodega Norte · Carretera Federal km 12")));
}

QWidget* fichaSoftwareGaleria() {
    CrmFichaSoftware f;
    f.modalidad = QStringLiteral("SOPORTE");
    f.sistemaModulo = QStringLiteral("Nómina");
    f.ambiente = QStringLiteral("PRODUCCION");
    f.tiempoEstimadoHoras = 3;
    f.resultado = QStringLiteral("EN_PROCESO");
    return enScroll(new FichaSoftwareFormulario(f, {}, &sinGuardar()));
}

// The field holds several categories in one string separated by commas, here two. The capture of
// the custom category dialog uses this same form as its background.
QWidget* fichaCotizacionGaleria() {
    CrmFichaCotizacion f;
    f.idFicha = 2;
    f.rubroCotizado = QStringLiteral("SOFTWARE,ALARMAS");
    f.incluyeCotizacion = true;
    f.alcanceSolicitado = QStringLiteral("Instalar alarma en la bodega y el acceso principal.");
    f.incluyeMateriales = QStringLiteral("S");
    f.condicionesComerciales = QStringLiteral("50 % de anticipo.");
    return enScroll(new FichaCotizacionFormulario(f, {}, &sinGuardar(), QString(), nullptr));
}

// The lambda takes the window as a parameter, which stays in the coroutine frame while the dialog
// is open; a capture would be lost with the temporary closure. The function itself returns without
// waiting for an answer.
void abrirRubroOtro(QMainWindow& ventana) {
    lanzar(
        [](QWidget* v) -> QCoro::Task<> {
            auto d = mostrarDialogoRubroOtro(v);
            co_await std::move(d);
        }(&ventana),
        QStringLiteral("GaleriaRubro"));
}

// Registers a controller with six sheets and several filters set, then builds the screen. The
// screen takes no arguments, so the controller has to be in the registry by then.
QWidget* listaGaleria() {
    serviciosGaleriaHojas();
    auto& r = Registro::instancia();
    // Starts from a new controller, so filters from an earlier capture do not remain. With
    // iniciarAlCrear false it does not start by itself, and the rows are the ones assigned here.
    r.quitar<HojasTrabajoController>(QString(), true);
    auto& c =
        r.poner(std::make_unique<HojasTrabajoController>(OpcionesHojasTrabajo{.iniciarAlCrear = false}));
    QList<CrmServicio> hojas;
    const QStringList tipos{QStringLiteral("CAMARAS"), QStringLiteral("COMPUTO"), QStringLiteral("SOFTWARE"),
                            QStringLiteral("COTIZACION")};
    for (int i = 0; i < 6; ++i) {
        // The remainder repeats the four types over six sheets: indexes 4 and 5 are CAMARAS and
        // COMPUTO again.
        CrmServicio s = hojaGaleria(tipos.at(i % 4));
        s.idServicio = 1280 + i;
        // Sheets 1283 to 1285 lose client, branch name and sale folio, so the list shows both
        // groups: three with a client and three without.
        if (i >= 3) {
            s.idCliente = 0;
            s.nombreCliente.clear();
            s.idSucursal.reset();
            s.nombreSucursal.clear();
            s.folioVenta.clear();
        }
        // Only sheet 1281 has the approval mark. The dates below run one day apart, from 3 to 8
        // July 2025.
        s.vistoBuenoAdmin = i == 1;
        s.fechaProgramada = QDateTime(QDate(2025, 7, 3 + i), QTime(10, 0));
        hojas << s;
    }
    c.hojas = hojas;
    // The filters are set so that they appear on the screen; this code does not select rows by
    // them. The sheets stay ABIERTA even though the state filter says CERRADA.
    c.filtroIdCliente = std::optional<qint64>(15);
    c.filtroNombreCliente = QStringLiteral("TALLER MECÁNICO DEL NORTE");
    c.filtroEstado = QStringLiteral("CERRADA");
    c.fechaDesde = std::optional<QDateTime>(QDateTime(QDate(2024, 7, 3), QTime(0, 0)));
    return new HojasTrabajoListaPantalla;
}

// The client comes fixed, with the same id 15 and name as the sample sheet, and the type is
// already chosen.
QWidget* nuevaHojaGaleria() {
    serviciosGaleriaHojas();
    auto* f = new FormularioNuevaHojaTrabajo(
        OpcionesNuevaHojaTrabajo{.idClienteFijo = 15,
                                 .nombreClienteFijo = QStringLiteral("TALLER MECÁNICO DEL NORTE"),
                                 .tipoInicial = QStringLiteral("CAMARAS")},
        {});
    return f;
}

// Generates the real PDF from a sample sheet and shows it as a capture. The client name is taken
// from the sheet, while the technician and the client address are given separately in the data.
QWidget* pdfHojaGaleria(const QString& tipo) {
    CrmServicio s = hojaGaleria(tipo);
    // Leaves the evidence out, since the samples have only ids and captions and no image.
    s.evidencias.clear();
    // Adds a computer form of its own, shorter than the one in detalleGaleria; other types go to
    // the PDF without a form.
    if (tipo == u"COMPUTO") {
        CrmFichaComputo f;
        f.tipoEquipo = QStringLiteral("LAPTOP");
        f.contrasenaEquipo = QStringLiteral("1234");
        f.enciende = QStringLiteral("N");
        s.fichaComputo = f;
    }
    DatosPdfHojaTrabajo d;
    d.hoja = s;
    d.nombreCliente = s.nombreCliente;
    d.nombreTecnico = QStringLiteral("Luis Ramírez");
    d.direccionCliente = QStringLiteral("Av. Juárez 120, Centro");
    PdfHojaTrabajoService servicio;
    // The lambda captures by reference, which requires service and data to stay alive while the
    // PDF is made. They do, because the finished bytes are needed here before the function goes
    // on.
    const QByteArray pdf = esperarPdfImpresion([&] { return servicio.generarPdfBytes(d); });
    return galeriaPdfImpresion(QStringLiteral("Hoja de trabajo"), pdf);
}

// Makes the history from two sheets of one client, of different types and with their evidence
// kept.
QWidget* pdfHistorialGaleria() {
    QList<CrmServicio> hojas{hojaGaleria(QStringLiteral("CAMARAS")), hojaGaleria(QStringLiteral("COMPUTO"))};
    // hojaGaleria gives 1284 to every sheet, so the second is renumbered to tell them apart in the
    // document.
    hojas[1].idServicio = 1290;
    PdfHistorialHojasClienteService servicio;
    const QByteArray pdf = esperarPdfImpresion([&] {
        // The history starts on 1 January 2025. The empty optionals and the null text leave the
        // remaining criteria unset.
        return servicio.generarPdfBytes(QDateTime(QDate(2025, 1, 1), QTime(0, 0)), std::nullopt, hojas,
                                        QStringLiteral("TALLER MECÁNICO DEL NORTE"), QString(), std::nullopt,
                                        std::nullopt);
    });
    return galeriaPdfImpresion(QStringLiteral("Historial de hojas"), pdf);
}

} // namespace

// Each detail capture combines a type with a lock state. Only the closed one is COMPUTO, so it is
// also the one that shows a filled form inside the detail; SERVICIOS and COTIZACION open without
// one.
NUVRA_CAPTURA(crmDetalleEditando,
              {QStringLiteral("crm-detalle-editando"),
               [] { return detalleGaleria(QStringLiteral("SERVICIOS"), EstadoGaleria::editando); },
               {},
               1600,
               {700, 1280}})
NUVRA_CAPTURA(crmDetalleDeOtro,
              {QStringLiteral("crm-detalle-de-otro"),
               [] { return detalleGaleria(QStringLiteral("SERVICIOS"), EstadoGaleria::deOtro); },
               {},
               900,
               {700, 1280}})
NUVRA_CAPTURA(crmDetalleSinControl,
              {QStringLiteral("crm-detalle-sin-control"),
               [] { return detalleGaleria(QStringLiteral("COTIZACION"), EstadoGaleria::sinControl); },
               {},
               900,
               {700, 1280}})
NUVRA_CAPTURA(crmDetalleCerrada,
              {QStringLiteral("crm-detalle-cerrada"),
               [] { return detalleGaleria(QStringLiteral("COMPUTO"), EstadoGaleria::cerrada); },
               {},
               900,
               {700, 1280}})
NUVRA_CAPTURA(crmFichaComputo, {QStringLiteral("crm-ficha-computo-impresora"), fichaComputoGaleria, {}, 1500})
NUVRA_CAPTURA(crmFichaCamaras, {QStringLiteral("crm-ficha-camaras"), fichaCamarasGaleria, {}, 1300})
NUVRA_CAPTURA(crmFichaSoftware, {QStringLiteral("crm-ficha-software"), fichaSoftwareGaleria, {}, 1100})
NUVRA_CAPTURA(crmFichaCotizacion, {QStringLiteral("crm-ficha-cotizacion"), fichaCotizacionGaleria, {}, 1300})
NUVRA_CAPTURA(crmFichaRubroOtro,
              {QStringLiteral("crm-ficha-rubro-otro"), fichaCotizacionGaleria, abrirRubroOtro, 700})
NUVRA_CAPTURA(crmHojasLista, {QStringLiteral("crm-hojas-lista"), listaGaleria, {}, 1000, {700, 1280}})
NUVRA_CAPTURA(crmNuevaHoja, {QStringLiteral("crm-nueva-hoja"), nuevaHojaGaleria, {}, 1000, {700, 1280}})
NUVRA_CAPTURA(crmPdfHojaComputo, {QStringLiteral("crm-pdf-hoja-computo"),
                                  [] { return pdfHojaGaleria(QStringLiteral("COMPUTO")); },
                                  {},
                                  1100})
NUVRA_CAPTURA(crmPdfHojaCotizacion, {QStringLiteral("crm-pdf-hoja-cotizacion"),
                                     [] { return pdfHojaGaleria(QStringLiteral("COTIZACION")); },
                                     {},
                                     1100})
NUVRA_CAPTURA(crmPdfHistorialHojas,
              {QStringLiteral("crm-pdf-historial-hojas"), pdfHistorialGaleria, {}, 1100})
