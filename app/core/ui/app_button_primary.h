#pragma once

#include <QPushButton>
#include <functional>

namespace nuvra {

class IndicadorCircular;

// Los botones principal (lleno, en color primario, a todo el ancho) y secundario (con
// contorno). Ocupados, no aceptan clics y un indicador pequeño ocupa el lugar del texto.
class AppButtonPrimary : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool ocupado READ ocupado WRITE setOcupado)
public:
    AppButtonPrimary(const QString& etiqueta, std::function<void()> accion, const QString& nombre,
                     bool ocupado = false, QWidget* parent = nullptr);

    bool ocupado() const { return ocupado_; }
    void setOcupado(bool ocupado);
    QString etiqueta() const { return etiqueta_; }
    // Otra etiqueta; mientras está ocupado se verá al terminar.
    void setEtiqueta(const QString& etiqueta);

protected:
    AppButtonPrimary(const QString& etiqueta, std::function<void()> accion, const QString& nombre,
                     bool ocupado, const char* tipo, QWidget* parent);
    void resizeEvent(QResizeEvent* evento) override;

private:
    QString etiqueta_;
    bool ocupado_ = false;
    IndicadorCircular* indicador_ = nullptr;
};

class AppButtonSecondary : public AppButtonPrimary {
    Q_OBJECT
public:
    AppButtonSecondary(const QString& etiqueta, std::function<void()> accion, const QString& nombre,
                       bool ocupado = false, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* evento) override;
};

} // namespace nuvra
