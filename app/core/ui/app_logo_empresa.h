#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class IndicadorCircular;

// Los bytes del logo de la empresa: primero el logo de la empresa en el backend y luego la
// dirección guardada. Sin dirección guardada no hay logo ni se pide nada. Nunca lanza.
[[nodiscard]] QCoro::Task<std::optional<QByteArray>> cargarBytesLogoEmpresaParaUi(int idEmpresa, QString urlGuardada);

// El logo de la empresa en una caja del tamaño dado, con el dibujo de respaldo del
// anfitrión mientras no hay logo. Se vuelve a bajar cada vez que se crea; cambiar a la
// misma empresa y dirección no lo vuelve a pedir.
class AppLogoEmpresa : public QWidget {
    Q_OBJECT
    // "cargando", "imagen" o "placeholder".
    Q_PROPERTY(QString vista READ vista)
public:
    enum class Ajuste { cubrir, contener };

    // El widget toma como hijo a `placeholder` (puede ser nulo: caja vacía).
    AppLogoEmpresa(int idEmpresa, QString urlLogo, qreal ancho, qreal alto, QWidget* placeholder,
                   Ajuste ajuste = Ajuste::cubrir, QWidget* parent = nullptr);
    ~AppLogoEmpresa() override;

    void ponerEmpresa(int idEmpresa, QString urlLogo);

    // La empresa y la dirección recortada de la carga en curso ("7|https://…").
    QString claveCarga() const { return clave_; }
    QString vista() const;

    QSize sizeHint() const override { return tamano_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    struct Carga {
        bool terminada = false;
        std::optional<QByteArray> bytes;
        // Los bytes ya decodificados, fuera de la ventana, al tamaño del logo (nula si no son imagen).
        QImage imagen;
    };

    void programarCarga_();
    void mostrar_();
    [[nodiscard]] QCoro::Task<> correrCarga_(std::shared_ptr<Carga> carga, int id, QString url, bool pedir,
                                             QSize lectura, bool cubrir);

    int idEmpresa_;
    QString urlLogo_;
    QSize tamano_;
    Ajuste ajuste_;
    QPointer<QWidget> placeholder_;
    IndicadorCircular* anillo_ = nullptr;
    std::shared_ptr<Carga> carga_;
    QString clave_;
    // Los bytes que se están dibujando y su imagen, para no decodificar en cada cuadro.
    QByteArray bytesVista_;
    QImage imagen_;
    QPixmap escalada_;
};

} // namespace nuvra
