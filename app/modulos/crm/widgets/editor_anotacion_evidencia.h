#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QPainter;
class QPushButton;
class QSlider;
class QStackedLayout;
class QToolButton;
class QLabel;

namespace nuvra {

class IndicadorCircular;

enum class HerramientaAnotacion { lapiz, flecha, circulo, recorte };

struct TrazoAnotacion {
    HerramientaAnotacion herramienta = HerramientaAnotacion::lapiz;
    QRgb color = 0xFFF15A24;
    qreal grosor = 4;
    // El lápiz guarda todo el arrastre; flecha y círculo, el inicio y el último punto.
    QList<QPointF> puntos;
};

inline constexpr QRgb kColorAnotacionInicial = 0xFFF15A24;
const QList<QRgb>& paletaAnotacion();

// Lo que se guarda del estilo del lápiz y cómo se lee de vuelta.
std::optional<QString> nombreHerramientaAnotacionParaPrefs(const QString& nombre);
QString herramientaAnotacionDesdePrefs(const std::optional<QString>& guardada);
qreal grosorAnotacionDesdePrefs(std::optional<double> guardado);
QRgb colorAnotacionDesdePrefs(std::optional<qint64> guardado);
HerramientaAnotacion herramientaAnotacionDeNombre(const QString& nombre);

// Pinta la foto estirada sobre `destino` (en píxeles de la foto, escalado por el pintor) y
// los trazos; con `recorte`, sombrea fuera del área y la enmarca.
void pintarAnotacion(QPainter& p, const QImage& foto, const QList<TrazoAnotacion>& trazos,
                     const std::optional<QRectF>& recorte);
// La foto con sus trazos en una imagen del tamaño de la foto × `proporcion`; nunca lleva la
// sombra del recorte.
QImage componerAnotacion(const QImage& foto, const QList<TrazoAnotacion>& trazos, qreal proporcion);
// "Usar": la composición a 1.5 en JPEG al 85; vacío si no se pudo codificar.
QByteArray exportarAnotacionJpeg(const QImage& foto, const QList<TrazoAnotacion>& trazos);

class LienzoAnotacion;

// El editor: el lienzo, el panel de color y grosor y la barra de herramientas.
class EditorAnotacionEvidencia : public QWidget {
    Q_OBJECT
public:
    EditorAnotacionEvidencia(QByteArray bytes, std::function<void(QByteArray)> alUsar, QWidget* parent = nullptr);

    bool fotoLista() const { return !foto_.isNull(); }
    const QImage& foto() const { return foto_; }
    HerramientaAnotacion herramienta() const { return herramienta_; }
    QRgb color() const { return color_; }
    qreal grosor() const { return grosor_; }
    const QList<TrazoAnotacion>& trazos() const { return trazos_; }
    std::optional<QRectF> areaRecorte() const;
    bool recortando() const { return recortando_; }
    bool guardando() const { return guardando_; }

    void elegirHerramienta(HerramientaAnotacion h);
    void aplicarColor(QRgb color);
    void aplicarGrosor(qreal grosor, bool guardar = true);
    // Los gestos, en píxeles de la foto.
    void empezarArrastre(QPointF p);
    void seguirArrastre(QPointF p);
    void terminarArrastre();
    void deshacer();
    void borrarAnotaciones();
    QCoro::Task<> aplicarRecorte();
    QCoro::Task<> usar();

private:
    QCoro::Task<> cargar_(QByteArray bytes);
    void cargarEstilo_();
    void guardarEstilo_();
    void actualizar_();
    void aviso_(const QString& titulo, const QString& mensaje);

    std::function<void(QByteArray)> alUsar_;
    QImage foto_;
    QList<TrazoAnotacion> trazos_;
    std::optional<TrazoAnotacion> enCurso_;
    std::optional<QPointF> recorteInicio_;
    std::optional<QPointF> recorteFin_;
    HerramientaAnotacion herramienta_ = HerramientaAnotacion::lapiz;
    QRgb color_ = kColorAnotacionInicial;
    qreal grosor_ = 4;
    bool panelAbierto_ = false;
    bool estiloCargado_ = false;
    bool guardando_ = false;
    bool recortando_ = false;

    QStackedLayout* pila_ = nullptr;
    LienzoAnotacion* lienzo_ = nullptr;
    QLabel* pista_ = nullptr;
    QWidget* panel_ = nullptr;
    QList<QToolButton*> muestras_;
    QSlider* deslizador_ = nullptr;
    QLabel* etiquetaGrosor_ = nullptr;
    QList<QToolButton*> botonesHerramienta_;
    QToolButton* botonEstilo_ = nullptr;
    QToolButton* botonDeshacer_ = nullptr;
    QToolButton* botonBorrar_ = nullptr;
    QPushButton* botonAplicar_ = nullptr;
    QPushButton* botonUsar_ = nullptr;
    IndicadorCircular* giroUsar_ = nullptr;

    friend class LienzoAnotacion;
};

// Abre el editor a pantalla completa; los bytes anotados (JPEG) o vacío si se cierra sin usar.
QCoro::Task<QByteArray> mostrarEditorAnotacionEvidencia(QWidget* contexto, QByteArray bytes, QString titulo);

} // namespace nuvra
