/*
 * Lays out one section with a company header, the bank rows and a footer, renders it to bytes and
 * can save it to the temporary folder. generarPdfBytes trims the data, waits for the logo and the
 * theme, then assembles blocks from encabezado and filaDato. generarPdf awaits those bytes and
 * writes them, and a failed write reaches whoever awaits the task as an exception.
 */
#include "modulos/datos_empresa/pdf_datos_facturacion_service.h"

#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/tema_pdf.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/escritura_entera.h"

#include <QFile>
#include <stdexcept>

namespace nuvra {

namespace {

using Paleta = PaletaCorporativaPdf;

const QColor kTintaFila{0xF3, 0xF5, 0xF8};
// Millimetres to PDF points, at 72 points and 25.4 mm per inch: 5 mm is about 14.17 points.
constexpr qreal kMargen = 5 * 72.0 / 25.4;

EstiloTramoPdf estilo(qreal tamano, const QColor& color, bool negrita, qreal espaciado = 0) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.color = color;
    e.negrita = negrita;
    e.espaciado = espaciado;
    return e;
}

BloquePdf encabezado(const DatosFacturacionPdf& d, const std::optional<QImage>& logo) {
    QList<BloquePdf> columna{textoPdf(d.nombreEmpresa.toUpper(), estilo(11, Paleta::marino, true)),
                             espacioVerticalPdf(3)};
    // The "Tel. " prefix is added only when there is a phone; otherwise the line would no longer
    // be empty and a lone prefix would be printed.
    for (const QString& linea :
         {d.direccion, d.telefono.isEmpty() ? QString() : QStringLiteral("Tel. ") + d.telefono, d.email,
          d.web})
        if (!linea.isEmpty()) columna << textoPdf(linea, estilo(8, Paleta::cuerpo, false));
    QList<BloquePdf> fila;
    if (logo) {
        OpcionesCajaPdf caja;
        caja.ancho = 52;
        caja.alto = 52;
        caja.alinear = Qt::AlignCenter;
        fila << cajaPdf(imagenPdf(*logo, {.ancho = 52, .alto = 52}), caja) << espacioHorizontalPdf(8);
    }
    fila << flexiblePdf(columnaPdf(columna));

    OpcionesCajaPdf banda;
    banda.fondo = Paleta::marino;
    banda.relleno = rellenoPdf(10, 6);
    banda.ancho = infinitoPdf;
    return columnaPdf(
        {filaPdf(fila, {.cruce = CrucePdf::inicio, .minima = false}), espacioVerticalPdf(8),
         reglaPdf(3, Paleta::naranja, 3),
         cajaPdf(textoPdf(QStringLiteral("DATOS BANCARIOS"), estilo(10, Paleta::blanco, true, 0.8)), banda)},
        {.cruce = CrucePdf::estirar});
}

BloquePdf filaDato(const FilaDatoFacturacion& f) {
    // The fixed label width makes the values start at the same place in each row. The gap under
    // the box is part of the block, so rows can be appended without separators.
    OpcionesCajaPdf etiqueta;
    etiqueta.ancho = 52;
    OpcionesCajaPdf caja;
    caja.fondo = kTintaFila;
    caja.relleno = rellenoPdf(8, 6);
    caja.bordes.izquierda = BordePdf{2.5, Paleta::naranja};
    caja.ancho = infinitoPdf;
    const BloquePdf fila = filaPdf({cajaPdf(textoPdf(f.etiqueta, estilo(8, Paleta::marino, true)), etiqueta),
                                    flexiblePdf(textoPdf(f.valor, estilo(10, Paleta::marino, true)))},
                                   {.cruce = CrucePdf::centro, .minima = false});
    return columnaPdf({cajaPdf(fila, caja), espacioVerticalPdf(4)}, {.cruce = CrucePdf::estirar});
}

} // namespace

QString PdfDatosFacturacionService::nombreArchivo(TipoCuentaFacturacion tipo) {
    return tipo == TipoCuentaFacturacion::fiscal ? QStringLiteral("datos_facturacion_fiscal.pdf")
                                                 : QStringLiteral("datos_cuenta_personal.pdf");
}

QCoro::Task<QByteArray> PdfDatosFacturacionService::generarPdfBytes(DatosFacturacionPdf datos) const {
    // Trimming comes first because encabezado tests with isEmpty, and a field of spaces would
    // count there as content.
    const DatosFacturacionPdf d = datos.recortado();
    const std::optional<QImage> logo = co_await cargarLogoEmpresaMemoryImage();
    const TemaPdf tema = co_await temaPdf();
    const QString tipo = textoTipoCuentaFacturacion(d.tipo);

    QList<BloquePdf> seccion{
        textoPdf(tipo.toUpper(), estilo(9, Paleta::marino, true)), espacioVerticalPdf(2),
        textoPdf(descripcionTipoCuentaFacturacion(d.tipo), estilo(8, Paleta::cuerpo, false)),
        espacioVerticalPdf(8)};
    // Fields with no value are already left out; with all five blank, the section keeps just the
    // account type and its description.
    for (const auto& f : d.filas())
        seccion << filaDato(f);

    SeccionPdf s;
    s.formato = QSizeF(anchoPagina, altoPagina);
    s.margenes = QMarginsF(kMargen, kMargen, kMargen, kMargen);
    const QString pie = d.nombreEmpresa.toUpper() + QStringLiteral(u"  ·  ") + tipo;
    // pie is captured by value because the section, with this function inside, is moved into the
    // document. A sample footer is "LUNA  ·  Cuenta fiscal".
    s.pie = [pie](const ContextoPaginaPdf& p) { return piePaginaCorporativoPdf(p, pie); };
    s.cuerpo << encabezado(d, logo) << espacioVerticalPdf(10)
             << seccionConBarraCorporativoPdf(columnaPdf(seccion, {.cruce = CrucePdf::estirar}), true,
                                              QStringLiteral("DATOS PARA TRANSFERENCIA"));
    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    co_return documento.generar(tipo + QStringLiteral(u" — ") + d.nombreEmpresa, d.nombreEmpresa);
}

QCoro::Task<QString> PdfDatosFacturacionService::generarPdf(DatosFacturacionPdf datos) const {
    // datos is copied and not moved, since its tipo is still needed after the await to choose the
    // file name.
    auto tarea = generarPdfBytes(datos);
    const QByteArray bytes = co_await std::move(tarea);
    const QString ruta = CarpetasApp::temporal() + QLatin1Char('/') + nombreArchivo(datos.tipo);
    // A true result is the failure case here, so the path is returned only after a write that
    // reported none.
    if (reemplazarArchivoEntero(ruta, bytes))
        throw std::runtime_error("No se pudo escribir el PDF de datos bancarios");
    co_return ruta;
}

} // namespace nuvra
