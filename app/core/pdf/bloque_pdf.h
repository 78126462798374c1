#pragma once

#include "core/pdf/tema_pdf.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <limits>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

namespace nuvra {

// Los bloques con los que se arman los PDF: texto, filas, columnas, cajas, imágenes, códigos
// QR, huecos y reglas. Un bloque es un valor inmutable (copiarlo no copia su árbol); se mide a
// un ancho y después se pinta. Todas las medidas van en puntos del PDF (1/72 de pulgada).
//
// La medida sigue límites mínimos y máximos de ancho y alto, como los de un acomodo de
// cajas: una columna "estirada" da a sus hijos su ancho exacto, una "al inicio" les deja
// hasta su ancho y cada uno toma lo que necesita; en una fila los hijos fijos toman su ancho
// natural y los flexibles se reparten lo que sobra.

inline constexpr qreal infinitoPdf = std::numeric_limits<qreal>::infinity();

struct LimitesPdf {
    qreal minAncho = 0;
    qreal maxAncho = infinitoPdf;
    qreal minAlto = 0;
    qreal maxAlto = infinitoPdf;

    static LimitesPdf exactos(QSizeF tam) { return {tam.width(), tam.width(), tam.height(), tam.height()}; }
    static LimitesPdf hasta(qreal ancho, qreal alto = infinitoPdf) { return {0, ancho, 0, alto}; }
    qreal ajustarAncho(qreal a) const;
    qreal ajustarAlto(qreal a) const;
};

// Con qué se mide y se pinta: las fuentes del tema y el dispositivo cuyas métricas valen
// (el QPdfWriter, a alta resolución, para que los tamaños pequeños no se redondeen).
struct ContextoPdf {
    TemaPdf tema;
    // Sin dispositivo, uno interno de 7200 ppp, como el del escritor.
    QPaintDevice* dispositivo = nullptr;

    QPaintDevice* metricas() const;
    // Unidades del dispositivo por punto.
    qreal escala() const;
};

class DisenoPdf;
class NodoPdf;

// Un bloque: nada (no ocupa lugar) o un nodo del árbol.
class BloquePdf {
public:
    BloquePdf() = default;
    explicit BloquePdf(std::shared_ptr<const NodoPdf> nodo)
        : nodo_(std::move(nodo)) {}

    bool vacio() const { return !nodo_; }
    const NodoPdf* nodo() const { return nodo_.get(); }

    // Mide el bloque dentro de los límites. El diseño guarda lo medido para pintarlo.
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& limites) const;
    // Lo mismo a un ancho fijo, con el alto que pida.
    std::shared_ptr<const DisenoPdf> disenarAncho(const ContextoPdf& ctx, qreal ancho) const;

    // Los textos del bloque en orden, uno por bloque de texto (pruebas y depuración).
    QStringList textos() const;

private:
    std::shared_ptr<const NodoPdf> nodo_;
};

// Lo medido de un bloque: su tamaño y cómo pintarlo con su esquina en un punto.
class DisenoPdf {
public:
    virtual ~DisenoPdf() = default;
    QSizeF tamano;
    // El painter está en puntos (escalado desde las unidades del dispositivo).
    virtual void pintar(QPainter& painter, QPointF origen, const ContextoPdf& ctx) const = 0;
};

class NodoPdf {
public:
    virtual ~NodoPdf() = default;
    virtual std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& limites) const = 0;
    virtual void juntarTextos(QStringList& salida) const { (void)salida; }
    // Factor de reparto en filas y columnas; 0 es un hijo fijo.
    virtual int flex() const { return 0; }
};

// --- Texto ---

struct EstiloTramoPdf {
    qreal tamano = 12;
    bool negrita = false;
    bool cursiva = false;
    QColor color{Qt::black};
    // Espacio extra entre letras, en puntos.
    qreal espaciado = 0;
    bool tachado = false;
    // La monoespaciada del tema (en lugar de Courier), con `negrita`.
    bool mono = false;
};

struct TramoPdf {
    QString texto;
    EstiloTramoPdf estilo;
};

struct ParrafoPdf {
    // Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter.
    Qt::Alignment alineacion = Qt::AlignLeft;
    // Cero: sin límite. Las líneas de más no se pintan.
    int maxLineas = 0;
    // Mayor que cero: el texto se parte solo entre palabras, y antes de que una palabra no
    // quepa (o el texto entero, con `unaLinea`) la letra baja hasta que quepa, no por debajo
    // de este tamaño. Un importe, una terminación de tarjeta, una fecha o un folio no se
    // parten por dentro.
    qreal tamanoMinimo = 0;
    bool unaLinea = false;
};

// Un texto que se parte en líneas al ancho que le toca; "\n" es un salto de línea.
BloquePdf textoPdf(const QString& texto, const EstiloTramoPdf& estilo = {}, const ParrafoPdf& parrafo = {});
// Varios tramos con su propio estilo en un mismo párrafo.
BloquePdf textoTramosPdf(const QList<TramoPdf>& tramos, const ParrafoPdf& parrafo = {});

// --- Filas y columnas ---

enum class CrucePdf { inicio, centro, fin, estirar };
enum class EjePdf { inicio, centro, fin, entreExtremos };

struct OpcionesFilaPdf {
    CrucePdf cruce = CrucePdf::centro;
    EjePdf eje = EjePdf::inicio;
    // Falso: la fila ocupa todo el ancho que tiene (si lo tiene acotado).
    bool minima = true;
};

struct OpcionesColumnaPdf {
    CrucePdf cruce = CrucePdf::inicio;
    EjePdf eje = EjePdf::inicio;
    // Falso: la columna ocupa todo el alto acotado que tiene.
    bool minima = true;
};

BloquePdf filaPdf(const QList<BloquePdf>& hijos, const OpcionesFilaPdf& opciones = {});
BloquePdf columnaPdf(const QList<BloquePdf>& hijos, const OpcionesColumnaPdf& opciones = {});
// Un hijo que se lleva su parte (por `flex`) del espacio que sobra en su fila o columna.
BloquePdf flexiblePdf(BloquePdf hijo, int flex = 1);
// Un espacio flexible vacío.
BloquePdf separadorFlexiblePdf(int flex = 1);

// --- Cajas ---

struct BordePdf {
    qreal ancho = 0;
    QColor color{Qt::black};
    bool visible() const { return ancho > 0; }
};

struct BordesPdf {
    BordePdf izquierda;
    BordePdf arriba;
    BordePdf derecha;
    BordePdf abajo;
    static BordesPdf todos(qreal ancho, QColor color) {
        const BordePdf b{ancho, color};
        return {b, b, b, b};
    }
};

struct OpcionesCajaPdf {
    QMarginsF relleno;
    std::optional<QColor> fondo;
    BordesPdf bordes;
    qreal radio = 0;
    // Medidas fijas; infinitoPdf toma todo lo que hay.
    std::optional<qreal> ancho;
    std::optional<qreal> alto;
    // Con alineación el hijo toma lo que necesita y se coloca; sin ella, llena la caja.
    std::optional<Qt::Alignment> alinear;
};

inline QMarginsF rellenoPdf(qreal todo) { return {todo, todo, todo, todo}; }
inline QMarginsF rellenoPdf(qreal horizontal, qreal vertical) { return {horizontal, vertical, horizontal, vertical}; }

BloquePdf cajaPdf(BloquePdf hijo, const OpcionesCajaPdf& opciones);

// --- Imágenes, QR, huecos y reglas ---

// La imagen cabe entera en el lugar que le dan (o en `ancho` × `alto`), sin deformarse.
struct OpcionesImagenPdf {
    std::optional<qreal> ancho;
    std::optional<qreal> alto;
};
BloquePdf imagenPdf(const QImage& imagen, const OpcionesImagenPdf& opciones = {});

// Un código QR de `lado` puntos, dibujado con sus módulos como rectángulos. Un texto que no
// se puede codificar deja el hueco vacío.
BloquePdf qrPdf(const QString& datos, qreal lado, QColor color = Qt::black);

// Un hueco de esa medida (en una columna basta el alto; en una fila, el ancho).
BloquePdf espacioPdf(qreal ancho, qreal alto);
inline BloquePdf espacioVerticalPdf(qreal alto) { return espacioPdf(0, alto); }
inline BloquePdf espacioHorizontalPdf(qreal ancho) { return espacioPdf(ancho, 0); }

// Una raya horizontal de todo el ancho, centrada en una banda de `banda` puntos de alto.
BloquePdf reglaPdf(qreal grosor, QColor color = Qt::black, qreal banda = 0);

} // namespace nuvra
