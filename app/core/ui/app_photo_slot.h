#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;

namespace nuvra {

class IndicadorCircular;

// Lo que el formulario anfitrión le da a un hueco de foto. El hueco no guarda nada: el
// anfitrión decide qué hacen elegir, cambiar y quitar la foto.
struct DatosHuecoFoto {
    int numero = 1;
    std::function<void()> alTocar;
    std::function<void()> alQuitar; // sin él no hay botón de quitar
    QString rutaLocal;
    QByteArray bytesLocal;
    QString mimeLocal;
    QString urlRemota;

    bool tieneFotoLocal() const { return !bytesLocal.isEmpty() || !rutaLocal.trimmed().isEmpty(); }
    bool tieneFotoRemota() const { return !tieneFotoLocal() && !urlRemota.trimmed().isEmpty(); }
};

// Un hueco cuadrado de 100 × 100 de una fila de fotos numeradas: la foto recién elegida
// (archivo o bytes, AVIF incluido), la ya guardada en el servidor, o la invitación a
// añadir una. Tocarlo llama a `alTocar`; el botón redondo de arriba, a `alQuitar`.
class AppPhotoSlot : public QWidget {
    Q_OBJECT
    // Lo que se ve: "placeholder", "cargando", "imagen" o "indicadorAvif".
    Q_PROPERTY(QString vista READ vista)
public:
    static constexpr int lado = 100;
    explicit AppPhotoSlot(DatosHuecoFoto datos, QWidget* parent = nullptr);
    ~AppPhotoSlot() override;

    // El anfitrión vuelve a dar las entradas cuando cambian (otra ruta, otros bytes, otro MIME).
    void ponerDatos(DatosHuecoFoto datos);
    const DatosHuecoFoto& datos() const { return datos_; }

    QString vista() const;

    // La foto local se lee con libavif cuando su MIME o su extensión dicen AVIF.
    static bool esAvif(const QString& mime, const QString& ruta);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    enum class Vista { placeholder, cargando, imagen, indicadorAvif };

    void construir_();
    void pintarIconos_();
    void actualizar_(bool forzar);
    void ponerVista_(Vista v);
    [[nodiscard]] QCoro::Task<> cargarLocal_(std::uint64_t turno, QString ruta, QByteArray bytes, bool avif);
    [[nodiscard]] QCoro::Task<> cargarRemota_(std::uint64_t turno, QString url);

    DatosHuecoFoto datos_;
    Vista vista_ = Vista::placeholder;
    QImage imagen_;
    // Cada cambio de foto abre un turno nuevo; lo que llega de un turno viejo se descarta.
    std::uint64_t turno_ = 0;
    // Lo que se está mostrando, para no volver a leer ni descargar lo mismo.
    QString rutaVista_;
    QByteArray bytesVista_;
    QString mimeVista_;
    QString urlVista_;
    bool hayVista_ = false;

    QWidget* placeholder_ = nullptr;
    QLabel* iconoAnadir_ = nullptr;
    QLabel* iconoCamara_ = nullptr;
    QLabel* textoAnadir_ = nullptr;
    QWidget* indicadorAvif_ = nullptr;
    QLabel* iconoAvif_ = nullptr;
    QLabel* textoAvif_ = nullptr;
    IndicadorCircular* anillo_ = nullptr;
    QLabel* leyenda_ = nullptr;
    QToolButton* quitar_ = nullptr;
};

} // namespace nuvra
