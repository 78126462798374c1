#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QToolButton;

namespace nuvra {

class TextoLineas;

// La barra de las listas paginadas: registros por página, anterior, «3/7 · texto» y
// siguiente.
class AppBarraPaginacion : public QWidget {
    Q_OBJECT
public:
    struct Datos {
        int pagina = 1;
        int paginas = 1;
        std::function<void()> alAnterior;
        std::function<void()> alSiguiente;
        bool puedeAnterior = false;
        bool puedeSiguiente = false;
        QList<int> tamanos{10, 20, 50};
        int tamano = 10;
        std::function<void(int)> alCambiarTamano;
        QString extra;
    };

    explicit AppBarraPaginacion(const Datos& datos, QWidget* parent = nullptr);

    // Redibuja con datos nuevos (la lista cambió de página o de tamaño).
    void ponerDatos(const Datos& datos);

    // «3/7», más « · » y el texto extra cuando no está en blanco.
    static QString textoCentral(int pagina, int paginas, const QString& extra);

private:
    Datos datos_;
    QComboBox* tamanos_ = nullptr;
    QToolButton* anterior_ = nullptr;
    QToolButton* siguiente_ = nullptr;
    TextoLineas* texto_ = nullptr;
};

} // namespace nuvra
