#include "modulos/articulos/services/imagen_info_articulo.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/services/descripcion_html_service.h"
#include "core/theme/fuentes.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"

#include <QBuffer>
#include <QDebug>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nuvra {

namespace {

const QChar kElipsisInfo(0x2026);

QString textoErrorInfo(const std::exception_ptr& e) {
    if (const auto* x = falloDe<std::exception>(e)) return QString::fromUtf8(x->what());
    return QStringLiteral("error desconocido");
}

QImage primerCuadroInfo(const QByteArray& bytes) {
    QBuffer entrada;
    entrada.setData(bytes);
    entrada.open(QIODevice::ReadOnly);
    QImageReader lector(&entrada);
    QImage imagen = lector.read();
    if (imagen.isNull()) throw std::runtime_error(lector.errorString().toStdString());
    return imagen;
}

// Sin valor cuando el codificador no da nada.
std::optional<QByteArray> jpegInfo(const QImage& lienzo) {
    if (lienzo.isNull() || !lienzo.constBits()) return std::nullopt;
    QByteArray salida;
    QBuffer b(&salida);
    b.open(QIODevice::WriteOnly);
    if (!lienzo.save(&b, "JPEG", 88)) throw std::runtime_error("el codificador JPEG no dio nada");
    return salida;
}

struct BloqueInfo {
    QFont fuente;
    QColor color;
    QStringList renglones;
    double alturaRenglon = 0;
    double altura() const { return renglones.size() * alturaRenglon; }
};

BloqueInfo bloqueInfo(const QString& texto, QFont fuente, double tamano, int peso, QColor color, double ancho,
                  int maximo) {
    fuente.setPixelSize(std::max(1, int(std::lround(tamano))));
    fuente.setWeight(QFont::Weight(peso));
    BloqueInfo b{fuente, color, renglonesBloqueInfo(texto, fuente, ancho, maximo), 1.25 * tamano};
    return b;
}

// El lienzo de la foto con sus datos; vale en cualquier hilo si el sistema dibuja letras fuera
// del hilo de la ventana.
QImage dibujarComposicion(const QImage& foto, const InfoArticuloCompartir& info, const QFont& base) {
    const MedidasInfoArticulo m = medidasInfoArticulo(foto.size());
    const double B = m.base;
    QList<BloqueInfo> bloques;
    bloques << bloqueInfo(info.nombre, base, 1.25 * B, 700, QColor(0x1F, 0x29, 0x37), m.anchoTexto, 3);
    if (!info.lineaSku.isEmpty())
        bloques << bloqueInfo(info.lineaSku, base, 0.85 * B, 400, QColor(0x6B, 0x72, 0x80), m.anchoTexto, 0);
    bloques << bloqueInfo(info.lineaPrecio, base, 1.3 * B, 800, QColor(0x0B, 0x7A, 0x3E), m.anchoTexto, 0);
    if (!info.descripcion.isEmpty())
        bloques << bloqueInfo(info.descripcion, base, 0.9 * B, 400, QColor(0x37, 0x41, 0x51), m.anchoTexto, 8);
    if (!info.lineaDisponibilidad.isEmpty())
        bloques << bloqueInfo(info.lineaDisponibilidad, base, 0.9 * B, 600, QColor(0x1F, 0x29, 0x37), m.anchoTexto, 0);
    double textos = 0;
    for (const BloqueInfo& b : bloques)
        textos += b.altura();
    const int alto = int(std::ceil(2 * m.margen + m.altoFoto + textos + (bloques.size() - 1) * m.hueco));

    QImage lienzo(m.ancho, alto, QImage::Format_RGB32);
    if (lienzo.isNull()) throw std::runtime_error("no hay memoria para el lienzo");
    lienzo.fill(Qt::white);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawImage(QRectF(0, 0, m.ancho, m.altoFoto), foto);
    p.fillRect(QRectF(0, m.altoFoto, m.ancho, std::max(1.0, 0.12 * B)), QColor(0xE5, 0xE7, 0xEB));
    double y = m.altoFoto + m.margen;
    for (const BloqueInfo& b : bloques) {
        p.setFont(b.fuente);
        p.setPen(b.color);
        const QFontMetricsF fm(b.fuente, &lienzo);
        for (int i = 0; i < b.renglones.size(); ++i) {
            const double arriba = y + i * b.alturaRenglon + (b.alturaRenglon - fm.height()) / 2;
            p.drawText(QPointF(m.margen, arriba + fm.ascent()), b.renglones.at(i));
        }
        y += b.altura() + m.hueco;
    }
    p.end();
    return lienzo;
}

} // namespace

InfoArticuloCompartir infoArticuloParaCompartir(const ArticuloListaItem& a, bool incluirDescripcion,
                                                bool incluirDisponibilidad, std::optional<double> precio) {
    const double valor = precio && std::isfinite(*precio) && *precio > 0 ? *precio : a.precioVenta;
    InfoArticuloCompartir info;
    info.nombre = a.nombre.trimmed();
    const QString sku = a.sku.trimmed();
    if (!sku.isEmpty()) info.lineaSku = QStringLiteral("SKU: ") + sku;
    info.lineaPrecio = QStringLiteral("Precio: ") + formatoMoneda(valor);
    if (incluirDescripcion) info.descripcion = DescripcionHtmlService::htmlATextoPlano(a.descripcion).trimmed();
    if (incluirDisponibilidad && !a.esServicio)
        info.lineaDisponibilidad = QStringLiteral("Disponible: ") + formatoCantidadStock(a.stock) + QStringLiteral(" pzas");
    return info;
}

MedidasInfoArticulo medidasInfoArticulo(QSize foto) {
    MedidasInfoArticulo m;
    if (foto.width() <= 0 || foto.height() <= 0) return m;
    m.ancho = std::min(foto.width(), 1280);
    m.base = std::clamp(m.ancho / 28.0, 14.0, 46.0);
    m.margen = 1.1 * m.base;
    m.hueco = 0.45 * m.base;
    m.anchoTexto = m.ancho - 2 * m.margen;
    m.altoFoto = foto.height() * (double(m.ancho) / foto.width());
    return m;
}

QStringList renglonesBloqueInfo(const QString& texto, const QFont& fuente, double ancho, int maximo) {
    QString t = texto;
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout capa(t, fuente);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(opcion);
    QList<std::pair<int, int>> tramos;
    capa.beginLayout();
    for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
        l.setLineWidth(ancho);
        tramos.push_back({l.textStart(), l.textLength()});
    }
    capa.endLayout();
    auto limpio = [](QString s) {
        s.replace(QChar::LineSeparator, QLatin1Char(' '));
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    };
    QStringList r;
    for (int i = 0; i < tramos.size(); ++i) {
        if (maximo > 0 && i == maximo - 1 && tramos.size() > maximo) {
            // El último renglón permitido lleva el resto, cortado con la elipsis.
            const QFontMetricsF fm(fuente);
            const QString resto = limpio(t.mid(tramos[i].first)).simplified();
            QString e = fm.elidedText(resto, Qt::ElideRight, ancho);
            if (!e.endsWith(kElipsisInfo)) {
                e = fm.horizontalAdvance(e + kElipsisInfo) <= ancho
                        ? e + kElipsisInfo
                        : fm.elidedText(e, Qt::ElideRight, ancho - fm.horizontalAdvance(kElipsisInfo));
                if (!e.endsWith(kElipsisInfo)) e += kElipsisInfo;
            }
            r << e;
            break;
        }
        r << limpio(t.mid(tramos[i].first, tramos[i].second));
    }
    return r;
}

QCoro::Task<std::optional<QByteArray>> componerImagenConInfoArticulo(QByteArray bytes, InfoArticuloCompartir info) {
    const QFont base = fuenteTexto();
    // Leer, dibujar y codificar en el grupo de hilos, sobre copias: en Qt 6 el dibujo de
    // letras sobre una QImage vale fuera del hilo de la ventana.
    auto trabajo = [bytes = std::move(bytes), info = std::move(info), base]() {
        return jpegInfo(dibujarComposicion(primerCuadroInfo(bytes), info, base));
    };
    auto tarea = enSegundoPlano(std::move(trabajo));
    auto compuesta = co_await intentar(tarea);
    if (compuesta) co_return std::move(compuesta).valor();
    qDebug().noquote() << QStringLiteral("componerImagenConInfoArticulo: ") +
                              textoErrorInfo(compuesta.fallo());
    co_return std::nullopt;
}

QSize medidasJpegCompartir(QSize original) {
    constexpr int kLado = 1600;
    const int mayor = std::max(original.width(), original.height());
    if (mayor <= kLado || mayor <= 0) return original;
    const double f = double(kLado) / mayor;
    return QSize(std::max(1, int(std::lround(original.width() * f))), std::max(1, int(std::lround(original.height() * f))));
}

QCoro::Task<std::optional<QByteArray>> convertirAJpegFondoBlanco(QByteArray bytes) {
    // Sobre una copia de los bytes, en el grupo de hilos: una foto de 12 MP no detiene la ventana.
    auto trabajo = [bytes = std::move(bytes)]() -> std::optional<QByteArray> {
        const QImage original = primerCuadroInfo(bytes);
        const QSize destino = medidasJpegCompartir(original.size());
        QImage blanco(destino, QImage::Format_RGB32);
        if (blanco.isNull()) throw std::runtime_error("no hay memoria para el lienzo");
        blanco.fill(Qt::white);
        {
            QPainter p(&blanco);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(QPoint(0, 0), destino), original);
        }
        return jpegInfo(blanco);
    };
    auto tarea = enSegundoPlano(std::move(trabajo));
    auto convertida = co_await intentar(tarea);
    if (convertida) co_return std::move(convertida).valor();
    qDebug().noquote() << QStringLiteral("convertirAJpegFondoBlanco: ") + textoErrorInfo(convertida.fallo());
    co_return std::nullopt;
}

} // namespace nuvra
