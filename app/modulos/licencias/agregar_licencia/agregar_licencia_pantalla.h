#pragma once

#include <QWidget>

class QComboBox;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class AgregarLicenciaController;
class AppButtonPrimary;

// "/agregar-licencia": los datos de la licencia, la cuenta y los asientos de una compartida o
// la asignación de una simple, las tres fechas y el botón de guardar abajo.
class AgregarLicenciaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit AgregarLicenciaPantalla(QWidget* parent = nullptr);
    ~AgregarLicenciaPantalla() override;

    AgregarLicenciaController& controlador() const { return c_; }

private:
    QWidget* construirFormulario_();
    QWidget* filaFecha_(int campo, const QString& nombre, const QString& titulo);
    void redibujarAsientos_();

    AgregarLicenciaController& c_;
    QStackedWidget* pila_ = nullptr;
    QComboBox* tipo_ = nullptr;
    QWidget* tipoOtro_ = nullptr;
    QWidget* cuenta_ = nullptr;
    QWidget* simple_ = nullptr;
    QWidget* compartida_ = nullptr;
    QVBoxLayout* asientos_ = nullptr;
    AppButtonPrimary* guardar_ = nullptr;
};

} // namespace nuvra
