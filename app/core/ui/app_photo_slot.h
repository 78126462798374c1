#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

namespace nuvra {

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

// Un hueco cuadrado de 100 × 100 de una fila de fotos numeradas.
class AppPhotoSlot : public QWidget {
    Q_OBJECT
public:
    explicit AppPhotoSlot(DatosHuecoFoto datos, QWidget* parent = nullptr);
    ~AppPhotoSlot() override;

    // El anfitrión vuelve a dar las entradas cuando cambian (otra ruta, otros bytes, otro MIME).
    void ponerDatos(DatosHuecoFoto datos);
    const DatosHuecoFoto& datos() const { return datos_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    DatosHuecoFoto datos_;
};

} // namespace nuvra
