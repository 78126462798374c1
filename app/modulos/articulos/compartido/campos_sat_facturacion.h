#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QComboBox;

namespace nuvra {

class CmbBusquedaClaveSat;

// Los textos de ObjetoImp por código, en el orden de la lista ("01 No objeto de impuesto"…).
QString textoObjetoImp(const QString& codigo);

// El bloque de las tres claves SAT de un artículo: ClaveProdServ, ClaveUnidad y ObjetoImp.
// No guarda nada: quien lo usa tiene los valores y recibe cada cambio. Para que los campos
// partan de claves nuevas se construye otra vez (el formulario lo hace con otra clave de
// vista). Un ObjetoImp vacío o desconocido no muestra ninguno elegido y se conserva hasta
// que el usuario elige.
class CamposSatFacturacion : public QWidget {
    Q_OBJECT
public:
    struct Valores {
        QString claveProdServ;
        std::function<void(const QString&)> alCambiarClaveProdServ;
        QString claveUnidad;
        std::function<void(const QString&)> alCambiarClaveUnidad;
        QString objetoImp;
        std::function<void(const QString&)> alCambiarObjetoImp;
        QString etiquetaClaveProdServ = QStringLiteral("ClaveProdServ");
        QString pistaClaveProdServ = QStringLiteral(u"Buscar 8 dígitos o descripción…");
    };

    explicit CamposSatFacturacion(Valores valores, QWidget* parent = nullptr);

    CmbBusquedaClaveSat* claveProdServ() const;
    CmbBusquedaClaveSat* claveUnidad() const;
    QComboBox* objetoImp() const;
    // Una fila con los tres campos (2 : 2 : 3) o, en ventanas de 767 o menos, una columna.
    bool enFila() const;

private:
    void acomodar_(int anchoVentana);

    QPointer<CmbBusquedaClaveSat> claveProdServ_;
    QPointer<CmbBusquedaClaveSat> claveUnidad_;
    QPointer<QComboBox> objetoImp_;
    QWidget* campoObjeto_ = nullptr;
    QBoxLayout* caja_ = nullptr;
};

} // namespace nuvra
