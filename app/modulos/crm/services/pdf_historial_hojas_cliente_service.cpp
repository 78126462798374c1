/*
 * Builds a PDF with a client's work sheets in chronological order, writes it to a temporary file
 * and opens it. The public entry wraps the work in a loading overlay; inside it the bytes are
 * generated first, then saved, then opened. Generation sorts its own copy of the sheets, lays out
 * a header, a block with the client and the filters used, and one box per sheet, and leaves the
 * rendering to a background task. Text fields that may carry HTML are reduced to plain text before
 * layout, and optional ones that end up empty print nothing.
 */
#include "modulos/crm/services/pdf_historial_hojas_cliente_service.h"

#include "core/formato/formato_hora.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/services/descripcion_html_service.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <algorithm>

namespace nuvra {

namespace {

constexpr qreal kMargenHistorialHojas = 14.173228346456693;
const QColor kMarinoHistorialHojas{0x0B, 0x1F, 0x3A};
const QColor kGrisHistorialHojas{0x3D, 0x4F, 0x63};

// Trimming matters to the callers: they test the result with isEmpty(), so a field holding just
// blanks counts as having no text.
QString textoPlanoHistorialHojas(const QString& texto) {
    return DescripcionHtmlService::htmlATextoPlano(texto).trimmed();
}

// The closing date wins over the scheduled one: a sheet planned for the 10th and closed on the
// 15th is placed on the 15th. Both the sort and the printed heading use this function, so the
// order on paper agrees with the dates shown; change it here and not in one of them.
std::optional<QDateTime> fechaCronologiaHoja(const CrmServicio& h) {
    if (h.fechaCierre) return h.fechaCierre;
    return h.fechaProgramada;
}

BloquePdf lineaHistorialHojas(const QString& texto, qreal tamano, bool negrita = false,
                              QColor color = PaletaCorporativaPdf::cuerpo) {
    EstiloTextoPdf e;
    e.fontSize = tamano;
    e.negrita = negrita;
    e.color = color;
    return textoCuerpoPdf(texto, e);
}

// Converted to local time for printing, while the sort compares absolute milliseconds. A sheet
// with neither date shows a dash.
QString fechaHoraHoja(const CrmServicio& h) {
    const auto f = fechaCronologiaHoja(h);
    if (!f) return QStringLiteral("-");
    const QDateTime local = f->toLocalTime();
    return local.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + horaAmPmDe(local);
}

BloquePdf bloqueHoja(const CrmServicio& h, int n) {
    QList<BloquePdf> partes;
    // n is the position after sorting, counted from 1, and the second number is the sheet's own
    // id, or 0 if it has none: the second box for sheet 45 starts with "#2 · Hoja #45". The free
    // text is joined with + and not through arg(), so a percent sign in it can't be taken for a
    // placeholder.
    partes << lineaHistorialHojas(QStringLiteral(u"#%1  ·  Hoja #%2  ·  ").arg(n).arg(h.idServicio.value_or(0)) +
                                      fechaHoraHoja(h) + QStringLiteral(u"  ·  ") +
                                      etiquetaTipoHojaTrabajo(h.tipo) + QStringLiteral(u"  ·  ") + h.estado,
                                  9, true);
    QStringList datos{QStringLiteral("Sucursal: ") + h.nombreSucursalMostrar()};
    if (const QString a = h.nombreUsuarioAsignado.trimmed(); !a.isEmpty()) datos << QStringLiteral("Asignado: ") + a;
    // The folio decides whether the line appears; a document type alone prints nothing. The outer
    // trim removes the leading space left when the type is empty.
    if (!h.folioVenta.trimmed().isEmpty())
        datos << QStringLiteral("Doc: ") + (h.tipoDocumentoVenta + u' ' + h.folioVenta).trimmed();
    partes << lineaHistorialHojas(datos.join(QStringLiteral(u" · ")), 7.5);
    partes << espacioVerticalPdf(3);
    const QString titulo = h.titulo.trimmed();
    partes << lineaHistorialHojas(titulo.isEmpty() ? QStringLiteral(u"(Sin título)") : titulo, 9, true,
                                  kMarinoHistorialHojas);
    if (const QString d = textoPlanoHistorialHojas(h.descripcion); !d.isEmpty())
        partes << espacioVerticalPdf(2) << lineaHistorialHojas(QStringLiteral(u"Descripción: ") + d, 8);
    // Unlike the description and the remarks, this heading is printed for every sheet, with a
    // placeholder below it when there is no report, so the reader can tell that nothing was
    // recorded.
    partes << espacioVerticalPdf(3) << lineaHistorialHojas(QStringLiteral("Trabajo realizado:"), 8, true);
    const QString informe = textoPlanoHistorialHojas(h.informe);
    partes << lineaHistorialHojas(informe.isEmpty() ? QStringLiteral("(Sin informe registrado)") : informe, 8);
    if (const QString o = textoPlanoHistorialHojas(h.observacionesTrabajo); !o.isEmpty())
        partes << espacioVerticalPdf(2) << lineaHistorialHojas(QStringLiteral("Observaciones: ") + o, 8);
    if (const QString r = PdfHistorialHojasClienteService::resumenFicha(h); !r.isEmpty())
        partes << espacioVerticalPdf(2)
               << lineaHistorialHojas(QStringLiteral("Detalle ficha: ") + r, 7.5, false, kGrisHistorialHojas);
    OpcionesCajaPdf caja;
    caja.relleno = rellenoPdf(8);
    caja.bordes = BordesPdf::todos(0.6, PaletaCorporativaPdf::bordeClaro);
    caja.radio = 4;
    return cajaPdf(columnaPdf(partes, {.cruce = CrucePdf::estirar}), caja);
}

} // namespace

PdfHistorialHojasClienteService::PdfHistorialHojasClienteService() = default;
PdfHistorialHojasClienteService::~PdfHistorialHojasClienteService() = default;

// Takes the client id from the first sheet and so expects the whole list to belong to one client.
// The name depends on nothing else, so a new report for the same client gets the same name
// whatever its filters.
QString PdfHistorialHojasClienteService::nombreArchivo(const QList<CrmServicio>& hojas) {
    return QStringLiteral("historial_hojas_cliente_%1.pdf").arg(hojas.isEmpty() ? 0 : hojas.first().idCliente);
}

// Goes through the field forms in a fixed order and takes a few fields from each one present, so a
// sheet with several forms gets them all in one line. Absent forms and empty fields leave no
// separator behind, and the result is empty when nothing was filled in, which makes the caller
// leave out the whole line.
QString PdfHistorialHojasClienteService::resumenFicha(const CrmServicio& h) {
    QStringList partes;
    // An empty prefix is for general remarks, which go in without a label.
    const auto agregar = [&partes](const QString& prefijo, const QString& campo) {
        const QString t = textoPlanoHistorialHojas(campo);
        if (!t.isEmpty()) partes << prefijo + t;
    };
    if (const auto& f = h.fichaCamaras) {
        agregar(QStringLiteral("Fallas: "), f->fallasDetectadas);
        agregar(QStringLiteral("Hecho: "), f->trabajoRealizado);
        agregar(QString(), f->observaciones);
    }
    if (const auto& f = h.fichaComputo) {
        agregar(QStringLiteral("Falla: "), f->fallaReportada);
        agregar(QString(), f->observaciones);
        // Brand, model and serial number form one entry, joined by spaces, with the missing ones
        // left out: no brand, model "A10" and serial "77" give "Equipo: A10 S/N 77".
        QStringList equipo;
        for (const QString& p : {textoPlanoHistorialHojas(f->marca), textoPlanoHistorialHojas(f->modelo)})
            if (!p.isEmpty()) equipo << p;
        if (const QString serie = f->numeroSerie.trimmed(); !serie.isEmpty()) equipo << QStringLiteral("S/N ") + serie;
        if (!equipo.isEmpty()) partes << QStringLiteral("Equipo: ") + equipo.join(u' ');
    }
    if (const auto& f = h.fichaSoftware) {
        agregar(QStringLiteral("Solicitud: "), f->solicitudCliente);
        agregar(QString(), f->observaciones);
    }
    if (const auto& f = h.fichaCotizacion) {
        agregar(QStringLiteral("Alcance: "), f->alcanceSolicitado);
        agregar(QStringLiteral("Necesidades: "), f->necesidadesDetectadas);
    }
    if (const auto& f = h.fichaLevantamiento) agregar(QString(), f->observaciones);
    QString r = partes.join(QStringLiteral(u" · "));
    // A text of exactly 600 stays whole; one of 601 is cut to 597 plus the single ellipsis
    // character, 598 in total.
    if (r.size() > 600) r = r.left(597) + u'…';
    return r;
}

QCoro::Task<> PdfHistorialHojasClienteService::generarYAbrir(std::optional<QDateTime> desde,
                                                             std::optional<QDateTime> hasta,
                                                             QList<CrmServicio> hojas, QString cliente,
                                                             QString sucursales,
                                                             std::optional<QString> textoBusqueda,
                                                             std::optional<QString> tipoFiltro) {
    // Passed as a callable and not as a started task, because a QCoro task begins running as soon
    // as its function is called; this way the overlay helper decides when the work starts. The
    // lambda holds copies of the arguments, but only a pointer to the service, which must outlive
    // the operation.
    auto tarea = [=, this] {
        return generarYAbrirYa_(desde, hasta, hojas, cliente, sucursales, textoBusqueda, tipoFiltro);
    };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando historial PDF…"));
    co_await std::move(conOverlay);
}

QCoro::Task<> PdfHistorialHojasClienteService::generarYAbrirYa_(std::optional<QDateTime> desde,
                                                                std::optional<QDateTime> hasta,
                                                                QList<CrmServicio> hojas, QString cliente,
                                                                QString sucursales,
                                                                std::optional<QString> textoBusqueda,
                                                                std::optional<QString> tipoFiltro) {
    auto generacion = generarPdfBytes(desde, hasta, hojas, cliente, sucursales, textoBusqueda, tipoFiltro);
    const QByteArray bytes = co_await std::move(generacion);
    // The name is taken from the list as the caller gave it, since the sort happens on a copy
    // inside generarPdfBytes().
    const QString ruta = escribirBytesTemp(bytes, nombreArchivo(hojas));
    // Recorded before opening, so the path is known even if the file can't be opened. If
    // generating or writing throws, the earlier path stays.
    ultimoArchivo_ = ruta;
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
    co_await std::move(apertura);
}

QCoro::Task<QByteArray> PdfHistorialHojasClienteService::generarPdfBytes(
    std::optional<QDateTime> desde, std::optional<QDateTime> hasta, QList<CrmServicio> hojas, QString cliente,
    QString sucursales, std::optional<QString> textoBusqueda, std::optional<QString> tipoFiltro) {
    auto cargaLogo = cargarLogoEmpresaMemoryImage();
    const std::optional<QImage> logo = co_await std::move(cargaLogo);
    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();
    const QDateTime emitido = Reloj::actual().ahora().toLocalTime();
    auto cargaTema = temaPdf();
    const TemaPdf tema = co_await std::move(cargaTema);

    // Oldest first. A sheet with no date counts as 0 milliseconds, so it comes before those dated
    // after 1970. Equal dates are settled by id, with 7 ahead of 12, and sheets equal in both keep
    // the order they were given in. The list is a by-value parameter, so the caller's order isn't
    // disturbed.
    std::stable_sort(hojas.begin(), hojas.end(), [](const CrmServicio& a, const CrmServicio& b) {
        const auto fa = fechaCronologiaHoja(a);
        const auto fb = fechaCronologiaHoja(b);
        const qint64 ma = fa ? fa->toMSecsSinceEpoch() : 0;
        const qint64 mb = fb ? fb->toMSecsSinceEpoch() : 0;
        if (ma != mb) return ma < mb;
        return a.idServicio.value_or(0) < b.idServicio.value_or(0);
    });

    SeccionPdf s;
    s.formato = QSizeF(612, 792);
    s.margenes =
        QMarginsF(kMargenHistorialHojas, kMargenHistorialHojas, kMargenHistorialHojas, kMargenHistorialHojas);
    const QString pie = empresa.nombre.toUpper() + QStringLiteral(u"  ·  Historial de hojas");
    // The footer text is captured by value because the callback travels with the section into the
    // document and is called later, with the context of a page.
    s.pie = [pie](const ContextoPaginaPdf& p) { return piePaginaCorporativoPdf(p, pie); };

    const QString cuantas = QString::number(hojas.size());
    s.cuerpo << encabezadoCorporativoPdf(empresa, cuantas, logo,
                                         {{QStringLiteral("Documento"), QStringLiteral("HISTORIAL HOJAS")},
                                          {QStringLiteral("Emitido"), formatoFechaDocumentoPdf(emitido)},
                                          {QStringLiteral("Hojas"), cuantas}});
    s.cuerpo << espacioVerticalPdf(10);

    QList<BloquePdf> datos{lineaHistorialHojas(cliente, 10, true)};
    const EstiloTextoPdf cuerpo;
    if (const QString suc = sucursales.trimmed(); !suc.isEmpty())
        datos << textoCuerpoPdf(QStringLiteral("Sucursal filtro: ") + suc, cuerpo);
    if (tipoFiltro && !tipoFiltro->trimmed().isEmpty())
        datos << textoCuerpoPdf(QStringLiteral("Tipo filtro: ") + etiquetaTipoHojaTrabajo(*tipoFiltro), cuerpo);
    // One bound is enough to print the period; the open side shows an ellipsis, so a report with
    // just a start date reads as that date, a dash and "…".
    if (desde || hasta) {
        const auto fecha = [](const std::optional<QDateTime>& f) {
            return f ? formatoFechaDocumentoPdf(f) : QStringLiteral(u"…");
        };
        datos << textoCuerpoPdf(QStringLiteral("Periodo: ") + fecha(desde) + QStringLiteral(u" — ") + fecha(hasta),
                                cuerpo);
    }
    if (textoBusqueda && !textoBusqueda->trimmed().isEmpty())
        datos << textoCuerpoPdf(QStringLiteral(u"Búsqueda: \"") + textoBusqueda->trimmed() + u'"', cuerpo);
    datos << lineaHistorialHojas(QStringLiteral(u"Orden: cronológico (de la más antigua a la más reciente). "
                                                u"Úsalo para ver si un problema ya se atendió antes."),
                                 7.5);
    s.cuerpo << seccionConBarraCorporativoPdf(columnaPdf(datos, {.cruce = CrucePdf::estirar}), false,
                                              QStringLiteral("CLIENTE"));
    s.cuerpo << espacioVerticalPdf(10);
    // An empty list still gives a valid document, with the header, the filters and this notice.
    if (hojas.isEmpty()) {
        s.cuerpo << textoCuerpoPdf(QStringLiteral("No hay hojas de trabajo para este resumen."), cuerpo);
    } else {
        for (int i = 0; i < hojas.size(); ++i) {
            // The gap goes between boxes, so there is none before the first.
            if (i > 0) s.cuerpo << espacioVerticalPdf(8);
            s.cuerpo << bloqueHoja(hojas.at(i), i + 1);
        }
    }

    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    // The closure owns the document, the title and the author, so the background work uses neither
    // this service nor the locals of the coroutine. It isn't mutable, which makes its copy of the
    // document const: generar() has to remain a const method.
    auto pintar = [documento = std::move(documento), titulo = QStringLiteral(u"Historial hojas · ") + cliente,
                   autor = empresa.nombre] { return documento.generar(titulo, autor); };
    auto trabajo = enSegundoPlano(std::move(pintar));
    co_return co_await std::move(trabajo);
}

} // namespace nuvra
