#include "modulos/etiquetas/pdf_etiqueta_articulo_service.h"

#include "core/impresion/tspl_etiqueta.h"
#include "core/pdf/bloque_pdf.h"
#include "core/pdf/codigo_zint.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/tema_pdf.h"
#include "marco/segundo_plano.h"

#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

constexpr double puntosPorMm = 72.0 / 25.4;

OpcionesCajaPdf caja(qreal ancho, std::optional<qreal> alto = std::nullopt,
                     std::optional<Qt::Alignment> alinear = std::nullopt) {
    OpcionesCajaPdf o;
    o.ancho = ancho;
    o.alto = alto;
    o.alinear = alinear;
    return o;
}

// El escritor de PDF deja la página en puntos enteros ("/MediaBox [0 0 142.000000
// 71.000000]"), y una etiqueta de 50 x 25 mm mide 141.73 x 70.87: se pone la medida exacta
// con el mismo largo de texto, para que los desplazamientos del archivo sigan valiendo. El
// contenido se mueve menos de medio punto.
void fijarMedidaExacta(QByteArray& pdf, QSizeF pagina) {
    const auto numero = [](double x) { return QByteArray::number(x, 'f', 6); };
    const QByteArray w = numero(std::round(pagina.width())), h = numero(std::round(pagina.height()));
    const QByteArray redondeada = "/MediaBox [0 0 " + w + ' ' + h + ']';
    const auto exacta = [&numero](double x, qsizetype largo) {
        return numero(x).rightJustified(largo, '0', true);
    };
    const QByteArray fija =
        "/MediaBox [0 0 " + exacta(pagina.width(), w.size()) + ' ' + exacta(pagina.height(), h.size()) + ']';
    if (fija.size() == redondeada.size()) pdf.replace(redondeada, fija);
}

// Los módulos de un código, cada uno de un número entero de puntos de la impresora, como una
// imagen de un pixel por punto guardada sin pérdida y puesta sobre la rejilla de puntos, que
// empieza en la orilla de la página. Estirada desde un pixel por módulo, el PDF la guardaba
// en JPEG y cada módulo medía fracciones de punto: la impresora, que dibuja en un bit,
// engordaba unos, perdía otros y salpicaba el QR, y el lector no lo leía. Sigue siendo una
// imagen (y no rectángulos) para que las copias de una línea la compartan: el PDF la guarda
// una vez.
class DisenoModulosEtiqueta : public DisenoPdf {
public:
    QImage puntos; // un pixel por punto de la impresora
    double ppp = MedidasEtiquetaPdf::pppImpresora;
    // Un código de barras es un renglón de módulos: sus barras toman todo el alto.
    bool barras = false;

    void pintar(QPainter& painter, QPointF origen, const ContextoPdf&) const override {
        if (puntos.isNull() || tamano.isEmpty()) return;
        const double punto = 72.0 / ppp;
        const QSizeF medida(puntos.width() * punto, barras ? tamano.height() : puntos.height() * punto);
        // La esquina, centrada en su lugar y redondeada a la rejilla de puntos en el espacio
        // del dispositivo; de vuelta al del pintor.
        const QTransform t = painter.transform();
        const QPointF inicio = t.map(
            origen + QPointF((tamano.width() - medida.width()) / 2, (tamano.height() - medida.height()) / 2));
        const double puntoDispositivo = t.m11() * punto;
        const QPointF o =
            t.inverted().map(QPointF(std::round(inicio.x() / puntoDispositivo) * puntoDispositivo,
                                     std::round(inicio.y() / puntoDispositivo) * puntoDispositivo));
        // Un cuarto de punto hacia adentro en cada orilla: un rasterizador que redondea las
        // orillas de la imagen hacia afuera (poppler lo hace con una orilla exacta) le sumaría
        // un punto a la última fila de módulos y el código ya no se leería.
        const qreal cuarto = 0.25 * punto;
        const QRectF destino =
            barras ? QRectF(o + QPointF(cuarto, 0), QSizeF(medida.width() - 2 * cuarto, medida.height()))
                   : QRectF(o + QPointF(cuarto, cuarto), medida - QSizeF(2 * cuarto, 2 * cuarto));
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        painter.drawImage(destino, puntos);
        painter.restore();
    }
};

class NodoModulosEtiqueta : public NodoPdf {
public:
    // `modulos`: un pixel por módulo, oscuros en 0.
    NodoModulosEtiqueta(const QImage& modulos, int puntosModulo, bool barras, QSizeF tamano)
        : puntos_(modulos.isNull() ? QImage()
                                   : modulos.convertToFormat(QImage::Format_Grayscale8)
                                         .scaled(modulos.width() * puntosModulo,
                                                 barras ? 1 : modulos.height() * puntosModulo,
                                                 Qt::IgnoreAspectRatio, Qt::FastTransformation))
        , barras_(barras)
        , tamano_(tamano) {}
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf&, const LimitesPdf& lim) const override {
        auto d = std::make_shared<DisenoModulosEtiqueta>();
        d->puntos = puntos_;
        d->barras = barras_;
        d->tamano = QSizeF(lim.ajustarAncho(tamano_.width()), lim.ajustarAlto(tamano_.height()));
        return d;
    }

private:
    QImage puntos_;
    bool barras_;
    QSizeF tamano_;
};

// El QR en el cuadro de `lado` puntos, con los módulos más grandes que quepan en puntos enteros.
BloquePdf qrEtiqueta(QImage modulos, double lado) {
    const int puntos = int(std::floor(lado * MedidasEtiquetaPdf::pppImpresora / 72.0 + 1e-9));
    const int porModulo = modulos.isNull() ? 1 : std::max(1, puntos / std::max(1, modulos.width()));
    return BloquePdf(
        std::make_shared<NodoModulosEtiqueta>(std::move(modulos), porModulo, false, QSizeF(lado, lado)));
}

BloquePdf contenidoEtiqueta(const DatosEtiquetaArticulo& e, const ConfigImpresoraEtiquetas& config,
                            const MedidasEtiquetaPdf& m) {
    const double f = m.fuente;
    const double anchoColumna = m.anchoColumna();
    const QString barras = e.codigoBarras.trimmed();
    const bool conBarras = config.incluirCodigoBarras && !barras.isEmpty();

    EstiloTramoPdf nombre;
    nombre.tamano = f;
    nombre.negrita = true;
    // Los mismos renglones que imprime la impresora de etiquetas: cada uno en una línea, con
    // la letra más chica si no cabe.
    QList<BloquePdf> columna;
    ParrafoPdf renglon{Qt::AlignLeft, 1, 0.5 * f, true};
    for (const QString& l : TsplEtiqueta::lineasNombre(e, config))
        columna << textoPdf(l, nombre, renglon);
    const QString sku = e.sku.trimmed();
    if (!sku.isEmpty()) {
        EstiloTramoPdf estilo;
        estilo.tamano = 0.85 * f;
        columna << textoPdf(sku, estilo, {Qt::AlignLeft, 1});
    }
    if (config.incluirPrecio && e.precio)
        columna << textoPdf(TsplEtiqueta::precio(*e.precio), nombre, {Qt::AlignLeft, 1});
    if (conBarras) {
        EstiloTramoPdf estilo;
        estilo.tamano = 0.7 * f;
        columna << espacioVerticalPdf(2);
        // Un código que ni a un punto por módulo cabe no se pinta: saldría ilegible. La vista
        // previa lo dice, y el texto queda para teclearlo.
        QImage modulos = imagenCode128Zint(barras);
        if (const int puntos = m.puntosPorModuloCode128(modulos.width()); puntos > 0)
            columna << BloquePdf(std::make_shared<NodoModulosEtiqueta>(std::move(modulos), puntos, true,
                                                                  QSizeF(anchoColumna, 0.28 * m.ladoQr)));
        // El código entero siempre: la letra baja hasta que quepa en una línea.
        columna << cajaPdf(textoPdf(barras, estilo,
                                    {.alineacion = Qt::AlignHCenter, .maxLineas = 1, .tamanoMinimo = 0.5,
                                     .unaLinea = true}),
                           caja(anchoColumna));
    }
    const QImage qr = imagenQrZint(TsplEtiqueta::contenidoQr(e),
                                   config.nivelEccQr.isEmpty() ? u'M' : config.nivelEccQr.at(0));
    return filaPdf({qrEtiqueta(qr, m.ladoQr), espacioHorizontalPdf(m.margen),
                    cajaPdf(columnaPdf(columna, {CrucePdf::inicio, EjePdf::centro, false}),
                            caja(anchoColumna, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter))},
                   {CrucePdf::centro, EjePdf::inicio, false});
}

} // namespace

MedidasEtiquetaPdf MedidasEtiquetaPdf::de(const ConfigImpresoraEtiquetas& config) {
    MedidasEtiquetaPdf m;
    m.ancho = config.anchoMm * puntosPorMm;
    m.alto = config.altoMm * puntosPorMm;
    m.margen = std::clamp(m.alto * 0.06, 2.0, 12.0);
    m.fuente = std::clamp(m.alto / 9, 5.0, 11.0);
    m.ladoQr = std::max(0.0, m.alto - 2 * m.margen);
    return m;
}

double MedidasEtiquetaPdf::anchoColumna() const {
    return std::max(0.0, ancho - 3 * margen - ladoQr);
}

int MedidasEtiquetaPdf::puntosPorModuloCode128(int modulos) const {
    if (modulos <= 0) return 0;
    // Las zonas quietas pueden tomar los márgenes de los dos lados de la columna (el hueco
    // junto al QR y la orilla de la etiqueta), que quedan en blanco.
    const double punto = 72.0 / pppImpresora;
    const int columna = int(std::floor(anchoColumna() / punto + 1e-9));
    const int conMargenes = int(std::floor((anchoColumna() + 2 * margen) / punto + 1e-9));
    return std::max(0, std::min(columna / modulos, conMargenes / (modulos + 2 * zonaQuietaCode128)));
}

namespace {

// Los códigos de barras (recortados, sin repetir) que se pintarían y cumplen `cumple(texto,
// puntos por módulo)`.
template <class F>
QStringList codigosDeBarrasQue(const QList<DatosEtiquetaArticulo>& etiquetas, const ConfigImpresoraEtiquetas& config,
                               F cumple) {
    QStringList r;
    if (!config.incluirCodigoBarras) return r;
    const MedidasEtiquetaPdf m = MedidasEtiquetaPdf::de(config);
    for (const auto& e : etiquetas) {
        const QString barras = e.codigoBarras.trimmed();
        if (barras.isEmpty() || r.contains(barras)) continue;
        if (cumple(barras, m.puntosPorModuloCode128(imagenCode128Zint(barras).width()))) r << barras;
    }
    return r;
}

} // namespace

QStringList PdfEtiquetaArticuloService::codigosQueNoCaben(const QList<DatosEtiquetaArticulo>& etiquetas,
                                                          const ConfigImpresoraEtiquetas& config) {
    return codigosDeBarrasQue(etiquetas, config, [](const QString&, int puntos) { return puntos == 0; });
}

QStringList
PdfEtiquetaArticuloService::codigosConLetrasExtendidas(const QList<DatosEtiquetaArticulo>& etiquetas,
                                                       const ConfigImpresoraEtiquetas& config) {
    return codigosDeBarrasQue(etiquetas, config, [](const QString& barras, int puntos) {
        return puntos > 0 && std::any_of(barras.begin(), barras.end(), [](QChar c) { return c.unicode() > 0x7f; });
    });
}

FormatoPaginaImpresion PdfEtiquetaArticuloService::formato(const ConfigImpresoraEtiquetas& config) {
    const MedidasEtiquetaPdf m = MedidasEtiquetaPdf::de(config);
    FormatoPaginaImpresion f;
    f.ancho = m.ancho;
    f.alto = m.alto;
    return f;
}

QCoro::Task<QByteArray> PdfEtiquetaArticuloService::generar(QList<DatosEtiquetaArticulo> etiquetas,
                                                            ConfigImpresoraEtiquetas config) {
    auto cargaTema = temaPdf();
    const TemaPdf tema = co_await std::move(cargaTema);
    auto armar = [etiquetas = std::move(etiquetas), config = std::move(config), tema]() -> QByteArray {
        const MedidasEtiquetaPdf m = MedidasEtiquetaPdf::de(config);
        const QSizeF pagina(m.ancho, m.alto);
        const QSizeF area(std::max(0.0, m.ancho - 2 * m.margen), std::max(0.0, m.alto - 2 * m.margen));
        EscritorPdf escritor(QStringLiteral("Etiquetas"));
        ContextoPdf ctx{tema, &escritor.writer()};
        int paginas = 0;
        for (const auto& e : etiquetas) {
            const int copias = std::clamp(e.copias, 0, maximoCopiasLinea);
            if (copias == 0 || paginas >= maximoPaginas) continue;
            // Una sola medición y un solo QR y código de barras por línea: sus copias pintan
            // lo mismo, y el PDF guarda cada imagen una vez.
            const auto diseno = contenidoEtiqueta(e, config, m).disenar(ctx, LimitesPdf::exactos(area));
            for (int i = 0; i < copias && paginas < maximoPaginas; ++i, ++paginas) {
                QPainter& p = escritor.nuevaPagina(pagina);
                diseno->pintar(p, QPointF(m.margen, m.margen), ctx);
            }
        }
        if (paginas == 0) {
            EstiloTramoPdf estilo;
            estilo.tamano = m.fuente;
            const auto aviso =
                cajaPdf(textoPdf(QStringLiteral("Sin etiquetas"), estilo, {Qt::AlignHCenter, 0}),
                        caja(m.ancho, m.alto, Qt::AlignCenter))
                    .disenar(ctx, LimitesPdf::exactos(pagina));
            aviso->pintar(escritor.nuevaPagina(pagina), QPointF(0, 0), ctx);
        }
        QByteArray pdf = escritor.terminar();
        fijarMedidaExacta(pdf, pagina);
        return pdf;
    };
    auto trabajo = enSegundoPlano(std::move(armar));
    co_return co_await std::move(trabajo);
}

} // namespace nuvra
