#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace nuvra {

class BotonIcono;

// Un botón de icono con una insignia de conteo en su esquina superior derecha (texto de
// 10 puntos); sin texto la insignia no se ve.
class BotonConInsignia : public QWidget {
    Q_OBJECT
public:
    BotonConInsignia(BotonIcono* boton, QWidget* parent = nullptr);

    BotonIcono* boton() const { return boton_; }
    void ponerInsignia(const QString& texto);
    QString insignia() const;
    bool insigniaVisible() const;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void colocar_();

    BotonIcono* boton_;
    QLabel* insignia_;
};

} // namespace nuvra
