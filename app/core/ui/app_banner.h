#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QToolButton;
class QVariantAnimation;

namespace nuvra {

class TextoLineas;

// Clase de un aviso: da el color de acento y el icono.
enum class AppBannerTipo { info, exito, error, aviso };

QString nombreTipoBanner(AppBannerTipo tipo); // "info", "exito", "error", "aviso"

// El aviso flotante del programa. Hay uno a la vez: uno nuevo quita al instante el que
// esté a la vista. Vive como capa dentro de la ventana, arriba o abajo.
class AppBanner {
public:
    AppBanner() = delete;

    struct Opciones {
        bool arriba = true;
        std::optional<QColor> colorAcento;
        // La ventana de este widget recibe el aviso cuando sigue montado.
        QWidget* context = nullptr;
    };

    static void mostrar(const QString& titulo, const QString& mensaje, AppBannerTipo tipo,
                        std::chrono::milliseconds duracion, const Opciones& opciones);
    static void mostrar(const QString& titulo, const QString& mensaje, AppBannerTipo tipo,
                        std::chrono::milliseconds duracion) {
        mostrar(titulo, mensaje, tipo, duracion, Opciones{});
    }
    // Quita el aviso a la vista sin animación; sin aviso no hace nada.
    static void cerrarActual();

    // La clase que corresponde a un título («Error al guardar» → error, «Sin permiso» →
    // aviso, «Listo» → éxito, el nombre de un módulo → info).
    static AppBannerTipo tipoPorTitulo(const QString& titulo);

    static QColor colorDeTipo(AppBannerTipo tipo);
    // Nombre del icono Material de cada clase.
    static QString iconoDeTipo(AppBannerTipo tipo);

    // El aviso a la vista, o nullptr.
    static class AppBannerVista* actual();
};

// La tarjeta del aviso. La crea AppBanner; las pantallas no la usan directamente.
class AppBannerVista : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString tipo READ nombreTipo)
    Q_PROPERTY(bool arriba READ arriba)
    Q_PROPERTY(bool fijado READ fijado)
    Q_PROPERTY(bool cerrando READ cerrando)
    // Fracción del tiempo de muestra que queda (la franja de cuenta atrás).
    Q_PROPERTY(double restante READ restante)
public:
    AppBannerVista(QWidget* ventana, const QString& titulo, const QString& mensaje, AppBannerTipo tipo,
                   const QColor& acento, std::chrono::milliseconds duracion, bool arriba,
                   std::function<void()> alQuitar);
    ~AppBannerVista() override;

    AppBannerTipo tipoBanner() const { return tipo_; }
    QString nombreTipo() const { return nombreTipoBanner(tipo_); }
    QColor acento() const { return acento_; }
    bool arriba() const { return arriba_; }
    bool fijado() const { return fijado_; }
    bool cerrando() const { return cerrando_; }
    double restante() const;

    // El cierre con animación (botón de cerrar o fin de la cuenta atrás). Solo una vez.
    void cerrarAnimado();

    // Medidas de la caja: a lo sumo 560 de ancho, 12 de margen a cada lado, 10 bajo el
    // borde superior o 80 sobre el inferior.
    static constexpr int anchoMaximo = 560;
    static constexpr int margenLateral = 12;
    static constexpr int margenArriba = 10;
    static constexpr int margenAbajo = 80;
    // Espacio alrededor de la tarjeta para su sombra.
    static constexpr int sombra = 14;

    // Donde queda la tarjeta (sin animación) dentro de su ventana.
    QRect rectTarjetaEnReposo() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void reanudar();
    void pausar();
    void fijar();
    void acomodar();
    void aplicarAparicion(double t);
    void deslizarFuera(QPoint destino);
    QRect rectReposo() const;

    AppBannerTipo tipo_;
    QColor acento_;
    bool arriba_;
    std::function<void()> alQuitar_;
    bool quitado_ = false;

    bool fijado_ = false;
    bool presionado_ = false;
    bool encima_ = false;
    bool cerrando_ = false;
    bool arrastrando_ = false;
    QPoint inicioArrastre_;
    QPoint desplazamiento_;

    double aparicion_ = 0;
    QVariantAnimation* animAparicion_ = nullptr;
    QVariantAnimation* tiempo_ = nullptr;
    QGraphicsOpacityEffect* opacidad_ = nullptr;
    TextoLineas* titulo_ = nullptr;
    TextoLineas* mensaje_ = nullptr;
    QToolButton* cerrar_ = nullptr;
    QWidget* icono_ = nullptr;
};

} // namespace nuvra
