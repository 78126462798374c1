#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QTimer;
class QVariantAnimation;

namespace nuvra {

// El nombre del motor que produjo un resultado: el nombre que mandó el servidor o, si no
// viene, el de la tabla de códigos («gemini» → «Gemini», «cfdi_xml» → «XML CFDI»).
QString etiquetaMotorIa(const QString& motor, const QString& nombreMotor = {});
// Nombre del icono Material y color de acento del motor (por la parte antes de «:»).
QString iconoMotorIa(const QString& motor);
QColor colorAcentoMotorIa(const QString& motor);

// La insignia de un momento, arriba al centro de la ventana, que dice qué motor dio un
// resultado («SKU con Gemini»). Una a la vez, aparte de los avisos; deja pasar los clics.
class AppIaMotorBadge {
public:
    AppIaMotorBadge() = delete;

    static constexpr int duracionMs = 2400;

    static void mostrar(const QString& motor, const QString& nombreMotor, const QString& prefijo);
    static void cerrarActual();
    static class AppIaMotorBadgeVista* actual();
};

class AppIaMotorBadgeVista : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString etiqueta READ etiqueta)
    Q_PROPERTY(QString prefijo READ prefijo)
public:
    AppIaMotorBadgeVista(QWidget* ventana, const QString& etiqueta, const QString& motor,
                         const QString& prefijo, int duracionMs, std::function<void()> alCerrar);
    ~AppIaMotorBadgeVista() override;

    QString etiqueta() const { return etiqueta_; }
    QString prefijo() const { return prefijo_; }
    QString motor() const { return motor_; }
    QString texto() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void acomodar();
    void cerrarAnimado();

    QString etiqueta_;
    QString motor_;
    QString prefijo_;
    QColor acento_;
    QString icono_;
    std::function<void()> alCerrar_;
    double t_ = 0;
    bool cerrando_ = false;
    QVariantAnimation* anim_ = nullptr;
    QTimer* espera_ = nullptr;
};

} // namespace nuvra
