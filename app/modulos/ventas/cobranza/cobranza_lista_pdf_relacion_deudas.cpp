/*
 * Turns the debtors into a letter-size PDF, writes it to a temporary file and opens it.
 * generarYAbrir wraps escribirYAbrir_ in the progress overlay, and that in turn awaits
 * generarPdfBytes, which can also be called alone when only the bytes are wanted. The table is
 * laid out as one block per row, and the helpers at the top give those blocks the same columns and
 * side borders so that they read as a single box.
 */
#include "modulos/ventas/cobranza/cobranza_lista_pdf_relacion_deudas.h"

#include "core/formato/formato_moneda.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/tabla_corporativa_pdf.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/ventas/cobranza/cobranza_lista_deudor.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <stdexcept>

namespace nuvra {

namespace {

// Five millimetres in points: 5 * 72 / 25.4 is about 14.17.
constexpr qreal kMargenRelacionDeudas = 5 * 72 / 25.4;

// Titles, debtor rows and the total row share these columns, which keeps them aligned. Each of
// them must supply four cells in this order.
const QList<ColumnaTablaCorporativaPdf>& columnasRelacionDeudas() {
    static const QList<ColumnaTablaCorporativaPdf> c{
        {7, Qt::AlignLeft}, {35, Qt::AlignLeft}, {9, Qt::AlignRight}, {14, Qt::AlignRight}};
    return c;
}

// La tabla va dentro de la sección con barra, pero un renglón por bloque: así la página se
// parte entre dos deudores. Cada bloque lleva los bordes de los lados de la sección.
BloquePdf ladosSeccionRelacionDeudas(BloquePdf contenido, qreal arriba, qreal abajo, bool cierre) {
    // cierre adds the closing edge and is true only for the total row; on a debtor row it would
    // draw a line across the middle of the box.
    const BordePdf linea{0.6, PaletaCorporativaPdf::bordeClaro};
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(6, arriba, 6, abajo);
    op.bordes = BordesPdf{linea, BordePdf{}, linea, cierre ? linea : BordePdf{}};
    op.ancho = infinitoPdf;
    return cajaPdf(std::move(contenido), op);
}

// Used for the first heading and again for continued pages, so both look the same.
BloquePdf titulosRelacionDeudas() {
    return filaTitulosTablaCorporativaPdf(
        columnasRelacionDeudas(),
        {QStringLiteral("#"), QStringLiteral("CLIENTE"), QStringLiteral("NOTAS"), QStringLiteral("SALDO")},
        PaletaCorporativaPdf::naranja);
}

} // namespace

// Reuses the registered service if there is one and otherwise creates it in the registry, so
// callers need no particular start-up order.
PdfRelacionDeudasService& PdfRelacionDeudasService::asegurar() {
    auto& r = Registro::instancia();
    if (auto* s = r.buscarSiExiste<PdfRelacionDeudasService>()) return *s;
    return r.crear<PdfRelacionDeudasService>();
}

// For 5 March 2025 this gives relacion_deudas_20250305.pdf; with the year first, names sort by
// date.
QString PdfRelacionDeudasService::nombreArchivo(const QDate& dia) {
    return QStringLiteral("relacion_deudas_") + dia.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".pdf");
}

// The rows are taken by value: the coroutine may suspend before using them, and it sorts its own
// copy without disturbing the caller's list.
QCoro::Task<QByteArray> PdfRelacionDeudasService::generarPdfBytes(QList<ClienteCxcResumen> filas) {
    auto cargaLogo = cargarLogoEmpresaMemoryImage();
    const std::optional<QImage> logo = co_await std::move(cargaLogo);
    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();
    const QDateTime emitido = ahora();
    auto cargaTema = temaPdf();
    const TemaPdf tema = co_await std::move(cargaTema);

    // Largest balance first, and ties keep the order they came in: 300, 500, 300 becomes 500, 300,
    // 300 with the first 300 still ahead of the other.
    std::stable_sort(filas.begin(), filas.end(), [](const ClienteCxcResumen& a, const ClienteCxcResumen& b) {
        return saldoFilaDeudor(a) > saldoFilaDeudor(b);
    });
    // Adds the same saldoFilaDeudor that each row prints, and the result serves both the header
    // and the TOTAL row.
    double total = 0;
    for (const auto& f : filas)
        total += saldoFilaDeudor(f);

    SeccionPdf s;
    // Letter size in points: 8.5 x 72 = 612 and 11 x 72 = 792.
    s.formato = QSizeF(612, 792);
    s.margenes =
        QMarginsF(kMargenRelacionDeudas, kMargenRelacionDeudas, kMargenRelacionDeudas, kMargenRelacionDeudas);
    const QString texto = empresa.nombre.toUpper() + QStringLiteral(u"  ·  Relación de deudas");
    // Page 1 gets an empty header because the body opens with the full corporate one.
    s.encabezado = [texto](const ContextoPaginaPdf& p) {
        return p.pagina == 1 ? BloquePdf() : encabezadoContinuacionCorporativoPdf(texto);
    };
    s.pie = [texto](const ContextoPaginaPdf& p) { return piePaginaCorporativoPdf(p, texto); };

    const QString fecha = formatoFechaDocumentoPdf(emitido);
    s.cuerpo << encabezadoCorporativoPdf(empresa, fecha, logo,
                                         {{QStringLiteral("Emitido"), fecha},
                                          {QStringLiteral("Clientes"), QString::number(filas.size())},
                                          {QStringLiteral("Total"), formatoMoneda(total)}},
                                         QStringLiteral(u"RELACIÓN DE DEUDAS"))
             << espacioVerticalPdf(12);
    const QString tituloSeccion = QStringLiteral("CLIENTES CON SALDO");
    // With no debtors the section holds a single sentence, and continuacion stays unset because
    // there is no table to continue.
    if (filas.isEmpty()) {
        EstiloTextoPdf e;
        s.cuerpo << seccionConBarraCorporativoPdf(textoCuerpoPdf(QStringLiteral("Nadie debe por ahora."), e),
                                                  true, tituloSeccion);
    } else {
        // Los bloques de antes de la tabla no repiten títulos al pasar de página.
        const qsizetype primeraFila = s.cuerpo.size() + 1;
        // This must remain the one block between computing primeraFila and adding the first
        // debtor. If the body held 2 blocks, the titles would go to index 2 and the first debtor
        // to 3, which is size + 1.
        s.cuerpo << columnaPdf({barraSeccionCorporativoPdf(true, tituloSeccion),
                                ladosSeccionRelacionDeudas(titulosRelacionDeudas(), 6, 0, false)},
                               {.cruce = CrucePdf::estirar});
        for (int i = 0; i < filas.size(); ++i) {
            const ClienteCxcResumen& f = filas.at(i);
            // No padding above or below, so that neighbouring rows touch and their side borders
            // join. The 6 points at the ends come from the titles block and the total block.
            s.cuerpo << ladosSeccionRelacionDeudas(
                filaRayadaTablaCorporativaPdf(columnasRelacionDeudas(),
                                              {QString::number(f.idCliente), etiquetaFilaDeudor(f),
                                               QString::number(f.notasActivasCliente),
                                               formatoMoneda(saldoFilaDeudor(f))},
                                              i),
                0, 0, false);
        }
        s.cuerpo << ladosSeccionRelacionDeudas(
            filaTitulosTablaCorporativaPdf(
                columnasRelacionDeudas(),
                {QString(), QStringLiteral("TOTAL"), QString(), formatoMoneda(total)},
                PaletaCorporativaPdf::marino),
            0, 6, true);
        // The total row also lies past primeraFila, so it gets the column titles too if it is the
        // one that opens a page.
        s.continuacion = [primeraFila](qsizetype i) {
            return i >= primeraFila ? ladosSeccionRelacionDeudas(titulosRelacionDeudas(), 6, 0, false)
                                    : BloquePdf();
        };
    }

    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    co_return documento.generar(QStringLiteral(u"Relación de deudas"), empresa.nombre);
}

QCoro::Task<> PdfRelacionDeudasService::generarYAbrir(QList<ClienteCxcResumen> filas) {
    // La capa de progreso llama a la corrutina miembro, ligada al servicio.
    auto tarea = [this, filas] { return escribirYAbrir_(filas); };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando PDF…"));
    co_await std::move(conOverlay);
}

// The path is stored after the file is written but before it is opened, so ultimoArchivo_ is right
// even if the viewer fails. If generating or writing throws, it keeps the previous path.
QCoro::Task<> PdfRelacionDeudasService::escribirYAbrir_(QList<ClienteCxcResumen> filas) {
    auto generacion = generarPdfBytes(filas);
    const QByteArray bytes = co_await std::move(generacion);
    const QString ruta = escribirBytesTemp(bytes, nombreArchivo(ahora().date()));
    ultimoArchivo_ = ruta;
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
    co_await std::move(apertura);
}

} // namespace nuvra
