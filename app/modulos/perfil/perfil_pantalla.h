#pragma once

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace nuvra {

class AppButtonPrimary;
class AppTextfieldRedondeado;
class PerfilController;

// "/perfil": la foto y el nombre, teléfono, dirección, el rol, la clave y la salida.
class PerfilPantalla : public QWidget {
    Q_OBJECT
public:
    explicit PerfilPantalla(QWidget* parent = nullptr);
    ~PerfilPantalla() override;

private:
    QWidget* construirContenido_();
    QWidget* construirEncabezado_();
    QWidget* construirTarjetaClave_();
    AppTextfieldRedondeado* campoClave_(const QString& nombre, const QString& etiqueta, const QString& pista,
                                        int cual);
    void pintarFoto_();
    QCoro::Task<> descargarFoto_(QString url, QSize pixeles, int lado, qreal dpr);

    PerfilController& c_;
    QStackedWidget* pila_ = nullptr;
    QLabel* foto_ = nullptr;
    QLabel* nombre_ = nullptr;
    AppButtonPrimary* cambiarFoto_ = nullptr;
    AppTextfieldRedondeado* rol_ = nullptr;
    // La foto que se está mostrando; una respuesta vieja no pisa la nueva.
    QString fotoPedida_;
};

} // namespace nuvra
