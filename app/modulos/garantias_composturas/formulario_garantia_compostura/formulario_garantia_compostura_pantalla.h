/*
 * Declares the widget that holds one shipment's form, keeping a reference to its controller and
 * raw pointers to the inputs it has to reach after building them. The private methods separate
 * building the form from redrawing it, and the catalogues have a redraw of their own. The pointers
 * start as null, so they cannot be used until the form has been built.
 */
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class AppButtonPrimary;
class FormularioGarantiaComposturaController;

// "/formulario-garantia-compostura": los catorce renglones del envío, de "Tipo *" al botón
// de guardar; mientras se lee un envío a editar, solo el indicador de carga.
class FormularioGarantiaComposturaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit FormularioGarantiaComposturaPantalla(QWidget* parent = nullptr);
    ~FormularioGarantiaComposturaPantalla() override;

    FormularioGarantiaComposturaController& controlador() const { return c_; }

private:
    QWidget* construirFormulario_();
    QPushButton* filaFecha_(const QString& nombre, const QString& titulo, const QString& icono);
    void redibujar_();
    void redibujarCatalogos_();

    // A reference can be neither null nor reseated, so the controller must exist before this
    // widget and outlive it.
    FormularioGarantiaComposturaController& c_;
    QStackedWidget* pila_ = nullptr;
    QComboBox* tipo_ = nullptr;
    QComboBox* estado_ = nullptr;
    QComboBox* proveedor_ = nullptr;
    QComboBox* cliente_ = nullptr;
    QPushButton* fechaEnvio_ = nullptr;
    QPushButton* fechaAprox_ = nullptr;
    QPushButton* fechaReal_ = nullptr;
    QPlainTextEdit* equipo_ = nullptr;
    QLineEdit* numeroSerie_ = nullptr;
    QLineEdit* folioGuia_ = nullptr;
    QCheckBox* tieneCorto_ = nullptr;
    QWidget* filaCorto_ = nullptr;
    QLineEdit* descripcionCorto_ = nullptr;
    QPlainTextEdit* observaciones_ = nullptr;
    AppButtonPrimary* guardar_ = nullptr;
};

} // namespace nuvra
